#pragma once
// The financial-statement windows offered to the main menu: N89 and N90 make
// a new list or formula window at each use, N94 shows Form_sorat_mali.

void RegisterStatementForms();
