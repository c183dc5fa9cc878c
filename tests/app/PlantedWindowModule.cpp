// Another version's module under the window module's name: its entry answers with an exit code
// no part of the program uses, so a test sees that it was run.
extern "C" __attribute__((visibility("default"))) int
SpektrumFensterMain(int /*argc*/, char** /*argv*/, const char* /*executablePath*/) {
    return 42;
}

extern "C" __attribute__((visibility("default"))) const char SpektrumFensterVersion[] = "0.9.0";
