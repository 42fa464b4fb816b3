/* The dialog of contract_tests.exe's resources that the user-interface cases use; the fake world
   shows the same. Read by the resource compiler too: plain defines only. */
#pragma once

#define CONTRACT_DIALOG 300
#define CONTRACT_EDIT 1001
#define CONTRACT_CHECK 1002
#define CONTRACT_PROGRESS 1003
