// Spoken play at the hall of fame: what the name entry and the play-again question say, through
// the speech service (veu/servei.h). Every operation does nothing while the comfort is off.
#pragma once

// The row a name goes in (news); each character typed and one taken back (answers); the name
// entered, read back whole once Enter ends it (spaces at its end are no part of it).
void dir_entrada_nom(int posicio);
void dir_caracter(char c);
void dir_esborrat(char c);
void dir_nom_entrat(const char* nom);
// The play-again question (news); from then on F2 reads the table when pressed.
void dir_pregunta();
