/* empty: a program that does nothing; the floor for starting an exe under Wine. */
int wmain(void) { return 0; }
