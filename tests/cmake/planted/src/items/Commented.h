#pragma once
// Names a higher header only in a comment and a string, which include nothing:
// #include "app/App.h"
inline const char* kNotAnInclude = "#include \"app/App.h\"";
