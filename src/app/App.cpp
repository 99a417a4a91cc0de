#include "app/App.h"

#include <cstdio>

namespace kestrow {

int RunApp(int argc, char** argv) {
    std::puts("Kestrow " KESTROW_VERSION);
    return 0;
}

}  // namespace kestrow
