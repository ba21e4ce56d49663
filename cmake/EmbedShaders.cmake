# Turns every .glsl file in SHADER_DIR into a char array k<FileName> (null-terminated)
# in the source file OUTPUT, declared in src/platform/render/ShaderSources.h.
# Run as a build step: cmake -DSHADER_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedShaders.cmake
file(GLOB shader_files ${SHADER_DIR}/*.glsl)
list(SORT shader_files)
set(text "// Made at build time from src/platform/render/shaders/*.glsl: edit those files.\n\n")
string(APPEND text "#include \"platform/render/ShaderSources.h\"\n\nnamespace engine::shaders {\n")
foreach(shader_file ${shader_files})
    get_filename_component(name ${shader_file} NAME_WE)
    file(READ ${shader_file} hex HEX)
    # 16 bytes to a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
           "\\1\n    " hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
    string(REGEX REPLACE " \n" "\n" bytes "${bytes}")
    string(APPEND text "\nconst char k${name}[] = {\n    ${bytes}0x00};\n")
endforeach()
string(APPEND text "\n}\n")
file(WRITE ${OUTPUT} "${text}")
