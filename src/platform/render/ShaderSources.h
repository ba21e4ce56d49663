#pragma once

// The GLSL sources in src/platform/render/shaders, embedded at build time
// (cmake/EmbedShaders.cmake): one null-terminated array per file, named after
// it. They carry no #version line: the program cache puts the GLES or desktop
// header and the variant's #defines in front.

namespace engine::shaders {

// shaders/Vertex.glsl: every program's vertex stage.
extern const char kVertex[];
// shaders/Fragment.glsl: every program's fragment stage.
extern const char kFragment[];
// shaders/WetSurface.glsl: the wet road's blend, put before the fragment stage
// of programs with WET.
extern const char kWetSurface[];

}
