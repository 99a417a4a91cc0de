// libpqxx 6 drops libpq's answer unfreed when a statement meets a connection that broke
// (a couple of kilobytes per break); the lost-connection cases cause exactly that.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpqxx-6.4.so\n";
}
