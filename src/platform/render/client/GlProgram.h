#pragma once
// A linked GLSL program. Client only; needs a current GL context.
#include <string>

namespace kestrow {

class Logger;

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's words logged.
    bool Build(const char* vertexSource, const char* fragmentSource, Logger& log);
    void Use() const;
    int Uniform(const char* name) const;
    unsigned id() const { return program_; }
    void Release();

  private:
    unsigned program_ = 0;
};

}  // namespace kestrow
