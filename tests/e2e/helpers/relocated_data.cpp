/* relocated_data
   Reads a variable of msvcrt.dll through a plain reference (declared without dllimport), which
   the linker can only point at the library's variable through a pseudo-relocation that the
   start-up code mends. Ends with 0 when it read the program's command line there, 1 otherwise.
   Built twice: with the standard runtime, which mends the reference, and as
   relocated_data_small with the programs' small runtime, which stops at start-up instead. */
extern "C" char* _acmdln;  // msvcrt's copy of the command line

int wmain() { return _acmdln != nullptr && _acmdln[0] != 0 ? 0 : 1; }
