// Mesa's software driver and dbus leave allocations behind in libraries that
// are unloaded before the leak check runs at exit, so their stacks end in an
// unknown module and cannot be suppressed one by one. This binary opens real
// windows, so it skips the leak check; the renderer's CPU side (meshes,
// cameras) is leak-checked in tests_render.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
