// Nothing of its own: the library that compiles the test programs' shared
// precompiled header (cmake/TarsimoTesting.cmake).
