/* The version resource of contract_tests.exe; the fake world gives its module the same facts.
   Read by the resource compiler too: plain defines only. */
#pragma once

#define CONTRACT_VERSION_MAJOR 7
#define CONTRACT_VERSION_MINOR 65535
#define CONTRACT_VERSION_BUILD 300
#define CONTRACT_VERSION_REVISION 4001
#define CONTRACT_PRODUCT_VERSION 9, 8, 7, 6
/* Not the default translation 1033/1250, so the translation the file names is the one used. */
#define CONTRACT_LANGUAGE 0x0407
#define CONTRACT_CODE_PAGE 0x04E4
#define CONTRACT_STRING_BLOCK "040704e4"
#define CONTRACT_PRODUCT_NAME "Prereq Contract Suite"
