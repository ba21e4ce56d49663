/*
 * Gives the drawing code its own GL types, constants and function pointers, under the GL names
 * without their prefix, so no system GL header is needed. One macro table lists the functions; it
 * is expanded here to declare the pointers and again elsewhere to define and load them, which
 * keeps the three in step. The pointers are global to the program and start as null, so
 * LoadFunctions must succeed before the first GL call. The calls then act on whichever context is
 * current.
 */
#pragma once

// The GL entry points the drawing backend uses, loaded through SDL at context
// creation. Internal to src/platform/render: nothing outside the GL device
// (GLDevice and its parts, GLProgramCache, GLResources, GLScenePass, GLUIPass)
// includes this file, so no GL type leaks into the engine's headers.

#include <cstddef>
#include <cstdint>

namespace engine::gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;

// The numbers in this list are fixed by the GL standard and go straight to the driver. A wrong
// digit still compiles and shows up only at run time, as a GL error or a wrong picture.
constexpr GLenum ZERO = 0, ONE = 1;
// Draw calls count indices, not triangles: a quad made of two triangles passes 6.
constexpr GLenum TRIANGLES = 0x0004;
constexpr GLenum SRC_COLOR = 0x0300, SRC_ALPHA = 0x0302, ONE_MINUS_SRC_ALPHA = 0x0303,
                 DST_COLOR = 0x0306;
// Sides for CullFace. Which side counts as front is decided separately, by FrontFace.
constexpr GLenum FRONT = 0x0404, BACK = 0x0405;
// Winding is judged after projection, so a mirrored view turns counter-clockwise triangles
// clockwise and the choice must be swapped with it.
constexpr GLenum CW = 0x0900, CCW = 0x0901;
// Switches for Enable and Disable, which stay as last set, across passes and frames. SCISSOR_TEST
// also limits Clear and BlitFramebuffer, so GLDevice turns it off before both.
constexpr GLenum CULL_FACE = 0x0B44, DEPTH_TEST = 0x0B71, BLEND = 0x0BE2, SCISSOR_TEST = 0x0C11,
                 POLYGON_OFFSET_FILL = 0x8037;
// LEQUAL lets a second draw of the same surface pass at equal depth, where LESS rejects it.
constexpr GLenum LEQUAL = 0x0203, LESS = 0x0201;
// Row alignment in client memory. At GL's default of 4 a row of 5 one-byte pixels takes 8 bytes;
// at 1 it takes 5, which is what a tightly packed array needs.
constexpr GLenum UNPACK_ALIGNMENT = 0x0CF5, PACK_ALIGNMENT = 0x0D05;
constexpr GLenum TEXTURE_2D = 0x0DE1;
// As an index type, UNSIGNED_SHORT reaches vertices 0 to 65535; a larger mesh needs UNSIGNED_INT.
// The type passed to the draw call must match the data in the index buffer.
constexpr GLenum UNSIGNED_BYTE = 0x1401, UNSIGNED_SHORT = 0x1403, UNSIGNED_INT = 0x1405,
                 FLOAT = 0x1406;
// RGBA and DEPTH_COMPONENT describe pixels being transferred, while RGB8 and RGBA8 are sized
// storage formats. Renderbuffer storage takes a sized format; ReadPixels takes the unsized one
// plus a component type.
constexpr GLenum DEPTH_COMPONENT = 0x1902, RGBA = 0x1908, RGB8 = 0x8051, RGBA8 = 0x8058;
// GetString can return null, so check the result before building a string from it.
constexpr GLenum VENDOR = 0x1F00, RENDERER = 0x1F01, VERSION = 0x1F02;
// LINEAR_MIPMAP_LINEAR is valid only as a minification filter, and the texture then needs its full
// mip chain, or it counts as incomplete and does not sample properly.
constexpr GLenum NEAREST = 0x2600, LINEAR = 0x2601, LINEAR_MIPMAP_LINEAR = 0x2703;
// These settings are stored in the texture bound at the time, not in the texture unit. A
// coordinate of 1.25 samples at 0.25 with REPEAT and at the last texel with CLAMP_TO_EDGE.
constexpr GLenum TEXTURE_MAG_FILTER = 0x2800, TEXTURE_MIN_FILTER = 0x2801, TEXTURE_WRAP_S = 0x2802,
                 TEXTURE_WRAP_T = 0x2803, REPEAT = 0x2901, CLAMP_TO_EDGE = 0x812F;
// With the compare mode on, a depth texture read through a shadow sampler returns the result of a
// depth test instead of the stored depth.
constexpr GLenum TEXTURE_COMPARE_MODE = 0x884C, TEXTURE_COMPARE_FUNC = 0x884D,
                 COMPARE_REF_TO_TEXTURE = 0x884E;
// 16 bits give 65,536 depth steps and 24 bits about 16.7 million, so the smaller format shows
// flicker between close surfaces sooner.
constexpr GLenum DEPTH_COMPONENT16 = 0x81A5, DEPTH_COMPONENT24 = 0x81A6;
// Units are numbered upwards from here: ActiveTexture takes TEXTURE0 + 2 for unit 2, but the
// sampler uniform is set to plain 2.
constexpr GLenum TEXTURE0 = 0x84C0;
// The ELEMENT_ARRAY_BUFFER binding belongs to the bound vertex array, so unbinding it while that
// array is bound removes its indices. The ARRAY_BUFFER binding does not; VertexAttribPointer
// records the buffer bound when it is called.
constexpr GLenum ARRAY_BUFFER = 0x8892, ELEMENT_ARRAY_BUFFER = 0x8893;
// Usage hints: they may change where the driver keeps a buffer, never what may be done with it.
constexpr GLenum STATIC_DRAW = 0x88E4, DYNAMIC_DRAW = 0x88E8, STREAM_DRAW = 0x88E0;
constexpr GLenum FRAGMENT_SHADER = 0x8B30, VERTEX_SHADER = 0x8B31;
// COMPILE_STATUS is asked of a shader and LINK_STATUS of a program. INFO_LOG_LENGTH includes the
// closing zero, so a log of 5 characters reports 6.
constexpr GLenum COMPILE_STATUS = 0x8B81, LINK_STATUS = 0x8B82, INFO_LOG_LENGTH = 0x8B84;
// Binding FRAMEBUFFER sets the read and the draw target together, which is how GLDevice restores
// both after a blit that bound them separately.
constexpr GLenum FRAMEBUFFER = 0x8D40, RENDERBUFFER = 0x8D41, FRAMEBUFFER_COMPLETE = 0x8CD5,
                 COLOR_ATTACHMENT0 = 0x8CE0, DEPTH_ATTACHMENT = 0x8D00, READ_FRAMEBUFFER = 0x8CA8,
                 DRAW_FRAMEBUFFER = 0x8CA9, FRAMEBUFFER_BINDING = 0x8CA6;
// A device may give more samples than asked for, up to MAX_SAMPLES, so RENDERBUFFER_SAMPLES reads
// back the real count. The underscore avoids the NO_ERROR macro of the Windows headers.
constexpr GLenum MAX_SAMPLES = 0x8D57, RENDERBUFFER_SAMPLES = 0x8CAB, NO_ERROR_ = 0;
constexpr GLenum NONE = 0;
// Bits to be joined with |, giving 0x4100 for both. Clear obeys DepthMask and ColorMask, so a
// buffer whose writes are off keeps its old content.
constexpr GLbitfield DEPTH_BUFFER_BIT = 0x0100, COLOR_BUFFER_BIT = 0x4000;
// The underscores avoid the TRUE and FALSE macros that some system headers define.
constexpr GLboolean TRUE_ = 1, FALSE_ = 0;

// X(return type, name, parameter list)
#define LEANLINE_GL_FUNCTIONS(X)                                                           \
    X(const GLubyte*, GetString, (GLenum))                                                 \
    X(void, GetIntegerv, (GLenum, GLint*))                                                 \
    X(GLenum, GetError, ())                                                                \
    X(void, Enable, (GLenum))                                                              \
    X(void, Disable, (GLenum))                                                             \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                    \
    X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                     \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                              \
    X(void, Clear, (GLbitfield))                                                           \
    X(void, DepthMask, (GLboolean))                                                        \
    X(void, DepthFunc, (GLenum))                                                           \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                       \
    X(void, BlendFunc, (GLenum, GLenum))                                                   \
    X(void, BlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum))                           \
    X(void, CullFace, (GLenum))                                                            \
    X(void, FrontFace, (GLenum))                                                           \
    X(void, PolygonOffset, (GLfloat, GLfloat))                                             \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                       \
    X(void, BindBuffer, (GLenum, GLuint))                                                  \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                         \
    X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                    \
    X(void, GenVertexArrays, (GLsizei, GLuint*))                                           \
    X(void, DeleteVertexArrays, (GLsizei, const GLuint*))                                  \
    X(void, BindVertexArray, (GLuint))                                                     \
    X(void, EnableVertexAttribArray, (GLuint))                                             \
    X(void, DisableVertexAttribArray, (GLuint))                                            \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*)) \
    X(void, VertexAttrib4f, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat))                  \
    X(GLuint, CreateShader, (GLenum))                                                      \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))           \
    X(void, CompileShader, (GLuint))                                                       \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                         \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                        \
    X(void, DeleteShader, (GLuint))                                                        \
    X(GLuint, CreateProgram, ())                                                           \
    X(void, AttachShader, (GLuint, GLuint))                                                \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                           \
    X(void, LinkProgram, (GLuint))                                                         \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                        \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                       \
    X(void, DeleteProgram, (GLuint))                                                       \
    X(void, UseProgram, (GLuint))                                                          \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                  \
    X(void, Uniform1i, (GLint, GLint))                                                     \
    X(void, Uniform3fv, (GLint, GLsizei, const GLfloat*))                                  \
    X(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                  \
    X(void, Uniform1f, (GLint, GLfloat))                                                   \
    X(void, Uniform2f, (GLint, GLfloat, GLfloat))                                          \
    X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat))                                 \
    X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                        \
    X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                 \
    X(void, GenTextures, (GLsizei, GLuint*))                                               \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                      \
    X(void, BindTexture, (GLenum, GLuint))                                                 \
    X(void, ActiveTexture, (GLenum))                                                       \
    X(void, TexImage2D,                                                                    \
      (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))        \
    X(void, TexSubImage2D,                                                                 \
      (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))        \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                        \
    X(void, GenerateMipmap, (GLenum))                                                      \
    X(void, PixelStorei, (GLenum, GLint))                                                  \
    X(void, GenFramebuffers, (GLsizei, GLuint*))                                           \
    X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                  \
    X(void, BindFramebuffer, (GLenum, GLuint))                                             \
    X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                 \
    X(GLenum, CheckFramebufferStatus, (GLenum))                                            \
    X(void, GenRenderbuffers, (GLsizei, GLuint*))                                          \
    X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                 \
    X(void, BindRenderbuffer, (GLenum, GLuint))                                            \
    X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                       \
    X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                     \
    X(void, GetRenderbufferParameteriv, (GLenum, GLenum, GLint*))                          \
    X(void, RenderbufferStorageMultisample, (GLenum, GLsizei, GLenum, GLsizei, GLsizei))   \
    X(void, BlitFramebuffer,                                                               \
      (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))        \
    X(void, DrawBuffers, (GLsizei, const GLenum*))                                         \
    X(void, ReadBuffer, (GLenum))                                                          \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                          \
    X(void, DrawElementsInstanced, (GLenum, GLsizei, GLenum, const void*, GLsizei))        \
    X(void, VertexAttribDivisor, (GLuint, GLuint))                                         \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))           \
    X(void, Finish, ())

#define LEANLINE_GL_DECLARE(ret, name, params) extern ret(*name) params;
// A new table entry is declared, defined and loaded without further code, but it also becomes
// required: LoadFunctions fails on a context that lacks it.
LEANLINE_GL_FUNCTIONS(LEANLINE_GL_DECLARE)
#undef LEANLINE_GL_DECLARE

// Loads every entry point through `getProc` (SDL_GL_GetProcAddress); names the
// first one missing in `missing` and returns false when one cannot be found.
bool LoadFunctions(void* (*getProc)(const char*), const char** missing);

}
