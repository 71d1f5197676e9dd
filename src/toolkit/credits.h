// The closing screen's settings: the credit lines and the contact lines in both languages.
// Each line fits the 640-pixel screen in the 8 x 8 font from x = 10 (at most 77 characters).
#pragma once

#include "platform/dos/cp850.h"

#ifndef QUILM_VERSION
#define QUILM_VERSION "0.0.0"
#endif

// Row 0 Catalan, row 1 Castilian.
inline const char* const kCredits[2][8] = {
    {
        "Quilm: LLETRES"_cp,
        "El joc del penjat en català i en castellà,"_cp,
        "refet per als ordinadors d'escriptori d'avui."_cp,
        "Versió "_cp QUILM_VERSION,
        "Programa lliure, amb llicència MIT."_cp,
        "Lletra traçada: tipus Hershey del Dr. A. V. Hershey,"_cp,
        "U.S. National Bureau of Standards."_cp,
        "Lletra de 8x8: console-setup de Debian."_cp,
    },
    {
        "Quilm: LETRAS"_cp,
        "El juego del ahorcado en catalán y en castellano,"_cp,
        "rehecho para los ordenadores de escritorio de hoy."_cp,
        "Versión "_cp QUILM_VERSION,
        "Programa libre, con licencia MIT."_cp,
        "Letra trazada: tipos Hershey del Dr. A. V. Hershey,"_cp,
        "U.S. National Bureau of Standards."_cp,
        "Letra de 8x8: console-setup de Debian."_cp,
    },
};

// The three lines under the heading "Per qualsevol consulta adreceu-vos a:" / "Para cualquier
// consulta diríjase a:".
inline const char* const kContacte[2][3] = {
    {
        "el gestor d'incidències del projecte Quilm."_cp,
        "Informeu dels problemes amb una partida enregistrada:"_cp,
        "QUILM_RECORD=fitxer quilm   (la partida queda en el fitxer)"_cp,
    },
    {
        "el gestor de incidencias del proyecto Quilm."_cp,
        "Informe de los problemas con una partida grabada:"_cp,
        "QUILM_RECORD=archivo quilm   (la partida queda en el archivo)"_cp,
    },
};
