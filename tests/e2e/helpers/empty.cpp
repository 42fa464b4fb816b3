/* empty: a program that does nothing; the floor for starting an exe under Wine. */
extern "C" int wmain(void) { return 0; }
