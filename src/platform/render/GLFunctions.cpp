/*
 * Expands the one table of entry points twice: into the pointer definitions, then into the code
 * that fills them.
 */
#include "platform/render/GLFunctions.h"

#include <string>

namespace engine::gl {

#define LEANLINE_GL_DEFINE(ret, name, params) ret(*name) params = nullptr;
LEANLINE_GL_FUNCTIONS(LEANLINE_GL_DEFINE)
#undef LEANLINE_GL_DEFINE

bool LoadFunctions(void* (*getProc)(const char*), const char** missing) {
// Table names lack the gl prefix, so it is joined on here: Viewport is looked up as glViewport.
#define LEANLINE_GL_LOAD(ret, name, params)                      \
    name = reinterpret_cast<ret(*) params>(getProc("gl" #name)); \
    if (!name) {                                                 \
        if (missing) *missing = "gl" #name;                      \
        return false;                                            \
    }
    LEANLINE_GL_FUNCTIONS(LEANLINE_GL_LOAD)
#undef LEANLINE_GL_LOAD
    return true;
}

}
