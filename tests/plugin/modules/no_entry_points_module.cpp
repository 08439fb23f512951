// A shared library that is no plug-in module: none of the entry points.
extern "C" int unrelated_function() { return 42; }
