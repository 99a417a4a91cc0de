/*
 * Compiles a vertex and a fragment shader and links them into one owned program. Build drops the
 * former program first, so after a failure there is none and the name is 0.
 */
#include "platform/render/client/GlProgram.h"

#include <epoxy/gl.h>

#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

GLuint Compile(GLenum stage, const char* source, Logger& log) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char text[2048] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    log.Error(std::string("shader does not compile: ") + text);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    Release();
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, Logger& log) {
    Release();
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    // Both stages are compiled before either result is tested, so one Build logs the errors of
    // both.
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
    }
    // GL ignores a 0 here, and keeps an attached shader until its program is deleted, so this
    // suits success and failure alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    if (program_) glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    if (program_) {
        char text[2048] = {};
        glGetProgramInfoLog(program_, sizeof text, nullptr, text);
        log.Error(std::string("shader program does not link: ") + text);
    }
    Release();
    return false;
}

void GlProgram::Use() const {
    glUseProgram(program_);
}

// Gives -1 for a name the linked program doesn't use; GL ignores values set at that location.
int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

void GlProgram::Release() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

}  // namespace kestrow
