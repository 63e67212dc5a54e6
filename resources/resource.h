// Resource and control identifiers of the main dialog.
//
// Shared by the program's C++ sources, by kadenzo.rc (windres on Windows, the
// tools/rc2cpp converter elsewhere). Plain #define lines only, so that both
// resource compilers and the converter read it the same way.
#pragma once

#define IDD_MAIN 129

#define IDC_CALC_DAY 1003
#define IDC_CALC_MONTH 1004
#define IDC_CALC_YEAR 1005
#define IDC_PERIOD_PHYSICAL 1006
#define IDC_PERIOD_INTELLECTUAL 1007
#define IDC_PERIOD_EMOTIONAL 1008
#define IDC_BIRTH_DAY 1012
#define IDC_BIRTH_MONTH 1013
#define IDC_BIRTH_YEAR 1014
#define IDC_CHART 1015
