// KVTML read with Expat: a streaming parser, so nothing but the few texts wanted is kept.
#include "themetool/kvtml.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tema {

namespace {

constexpr std::size_t kTros = 64 * 1024;     // bytes handed to Expat at a time
constexpr std::size_t kCampMax = 64 * 1024;  // characters kept of one text

struct Lector {
  XML_Parser p = nullptr;
  Vocabulari* v = nullptr;
  std::vector<std::string> cami;  // open elements
  std::string* camp = nullptr;    // the text being gathered, if any
  bool fora = false;              // inside an entry beyond the cap
  bool fora_llengua = false;      // inside a language beyond the cap
  bool fora_traduccio = false;    // inside a translation beyond the cap
  Troballa error;
  bool ha_fallat = false;
};

bool es(const Lector& l, std::initializer_list<const char*> cami) {
  if (l.cami.size() != cami.size()) return false;
  std::size_t i = 0;
  for (const char* c : cami)
    if (l.cami[i++] != c) return false;
  return true;
}

std::string linia(const Lector& l) { return std::to_string(XML_GetCurrentLineNumber(l.p)); }

void aturar(Lector& l, Troballa t) {
  if (l.ha_fallat) return;
  l.ha_fallat = true;
  l.error = std::move(t);
  XML_StopParser(l.p, XML_FALSE);
}

const char* atribut(const XML_Char** atts, const char* nom) {
  for (int i = 0; atts[i]; i += 2)
    if (std::strcmp(atts[i], nom) == 0) return atts[i + 1];
  return "";
}

void XMLCALL obrir(void* dades, const XML_Char* nom, const XML_Char** atts) {
  auto& l = *static_cast<Lector*>(dades);
  if (l.ha_fallat) return;
  if (l.cami.empty() && std::strcmp(nom, "kvtml") != 0) {
    aturar(l, {0, Gravetat::error, "xml-not-kvtml", {nom}});
    return;
  }
  if (static_cast<int>(l.cami.size()) >= kProfunditatMax) {
    aturar(l, {0, Gravetat::error, "xml-deep", {std::to_string(kProfunditatMax), linia(l)}});
    return;
  }
  l.cami.emplace_back(nom);
  l.camp = nullptr;
  Vocabulari& v = *l.v;
  if (es(l, {"kvtml", "information", "title"})) {
    v.titol.clear();
    l.camp = &v.titol;
  } else if (es(l, {"kvtml", "identifiers", "identifier"})) {
    l.fora_llengua = v.llengues.size() >= kLlenguesMax;
    if (!l.fora_llengua) v.llengues.push_back({atribut(atts, "id"), ""});
  } else if (!l.fora_llengua && es(l, {"kvtml", "identifiers", "identifier", "locale"}) &&
             !v.llengues.empty()) {
    l.camp = &v.llengues.back().locale;
  } else if (es(l, {"kvtml", "entries", "entry"})) {
    l.fora = static_cast<int>(v.entrades.size()) >= kEntradesMax;
    if (l.fora)
      ++v.entrades_de_mes;
    else
      v.entrades.emplace_back(), v.ids.emplace_back(atribut(atts, "id"));
  } else if (!l.fora && es(l, {"kvtml", "entries", "entry", "translation"})) {
    l.fora_traduccio = v.entrades.back().size() >= kLlenguesMax;
    if (!l.fora_traduccio) v.entrades.back().push_back({atribut(atts, "id"), "", ""});
  } else if (l.fora || l.fora_traduccio) {
    // beyond the caps: nothing of it is kept
  } else if (es(l, {"kvtml", "entries", "entry", "translation", "text"}) && !v.entrades.back().empty()) {
    l.camp = &v.entrades.back().back().text;
  } else if (es(l, {"kvtml", "entries", "entry", "translation", "comment"}) && !v.entrades.back().empty()) {
    l.camp = &v.entrades.back().back().comentari;
  }
}

void XMLCALL tancar(void* dades, const XML_Char*) {
  auto& l = *static_cast<Lector*>(dades);
  if (!l.cami.empty()) l.cami.pop_back();
  l.camp = nullptr;
}

void XMLCALL text(void* dades, const XML_Char* s, int n) {
  auto& l = *static_cast<Lector*>(dades);
  if (l.camp && l.camp->size() < kCampMax)
    l.camp->append(s, std::min<std::size_t>(n, kCampMax - l.camp->size()));
}

// The file name at the end of a system identifier ("http://edu.kde.org/kvtml/kvtml2.dtd").
std::string_view nom_dtd(std::string_view sysid) {
  const std::size_t p = sysid.find_last_of("/\\:");
  return p == std::string_view::npos ? sysid : sysid.substr(p + 1);
}

// A DOCTYPE may name KVTML's own DTD, as KDE's files do (it is never fetched); a DTD of the file's
// own, or any other external one (a file of this machine, an address), is refused.
void XMLCALL doctype(void* dades, const XML_Char*, const XML_Char* sysid, const XML_Char* pubid, int intern) {
  auto& l = *static_cast<Lector*>(dades);
  if (intern) {
    aturar(l, {0, Gravetat::error, "xml-dtd", {linia(l)}});
    return;
  }
  if (!sysid && !pubid) return;
  const std::string_view nom = nom_dtd(sysid ? sysid : "");
  if (nom == "kvtml2.dtd" || nom == "kvtml.dtd" || nom == "kvoctrain.dtd") return;
  aturar(l, {0, Gravetat::error, "xml-dtd-external", {sysid ? sysid : pubid, linia(l)}});
}

void XMLCALL entitat(void* dades, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                     const XML_Char*, const XML_Char*, const XML_Char*) {
  auto& l = *static_cast<Lector*>(dades);
  aturar(l, {0, Gravetat::error, "xml-dtd", {linia(l)}});
}

// A reference to an entity that the file does not declare (one the named DTD would hold): Expat
// leaves it out of the text, so the file is refused rather than read short.
void XMLCALL entitat_saltada(void* dades, const XML_Char* nom, int) {
  auto& l = *static_cast<Lector*>(dades);
  aturar(l, {0, Gravetat::error, "xml-entity", {nom, linia(l)}});
}

// External entities are never loaded.
int XMLCALL entitat_externa(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  return XML_STATUS_ERROR;
}

}  // namespace

bool llegir_kvtml(std::string_view bytes, Vocabulari& v, std::vector<Troballa>& informe) {
  v = Vocabulari{};
  Lector l;
  l.v = &v;
  l.p = XML_ParserCreate(nullptr);
  if (!l.p) {
    informe.push_back({0, Gravetat::error, "unreadable", {"out of memory"}});
    return false;
  }
  XML_SetUserData(l.p, &l);
  XML_SetElementHandler(l.p, obrir, tancar);
  XML_SetCharacterDataHandler(l.p, text);
  XML_SetStartDoctypeDeclHandler(l.p, doctype);
  XML_SetEntityDeclHandler(l.p, entitat);
  XML_SetSkippedEntityHandler(l.p, entitat_saltada);
  XML_SetExternalEntityRefHandler(l.p, entitat_externa);
  XML_SetParamEntityParsing(l.p, XML_PARAM_ENTITY_PARSING_NEVER);
#ifdef XML_DTD
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(l.p, 10.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(l.p, 1u << 20);
#endif
  bool bo = true;
  for (std::size_t i = 0; bo;) {
    const std::size_t n = std::min(kTros, bytes.size() - i);
    const bool final = i + n == bytes.size();
    bo = XML_Parse(l.p, bytes.data() + i, static_cast<int>(n), final) == XML_STATUS_OK;
    i += n;
    if (final) break;
  }
  if (l.ha_fallat) {
    informe.push_back(l.error);
  } else if (!bo) {
    informe.push_back({0,
                       Gravetat::error,
                       "xml-error",
                       {XML_ErrorString(XML_GetErrorCode(l.p)), std::to_string(XML_GetCurrentLineNumber(l.p)),
                        std::to_string(static_cast<int>(XML_GetErrorCode(l.p)))}});
  }
  XML_ParserFree(l.p);
  return bo && !l.ha_fallat;
}

}  // namespace tema
