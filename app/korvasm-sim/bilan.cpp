/*
 * Gathers the state at the end of a run into a TBilan and renders it as French lines or as one
 * JSON object. BilanSession copies what the session knows, and the caller fills in the label of PC
 * and the kept console text before rendering. Both renderings draw on the same register and flag
 * tables and on TexteArret, so they agree on what they show. They differ in number format: the
 * lines use hexadecimal and a decimal comma, the JSON decimal numbers with a point.
 */
#include "korvasm-sim/bilan.h"

#include <cstdio>
#include <span>

#include "socle/hexa.h"

namespace korv {

namespace {

// T-states divided by the clock in hertz: 3072000 states at 3.072 MHz give "1,000000". HorlogeMhz
// must not be zero.
std::string Temps(const TBilan& b) {
  char texte[64];
  std::snprintf(texte, sizeof texte, "%.6f", static_cast<double>(b.Etats) / (b.HorlogeMhz * 1e6));
  std::string t = texte;
  for (auto& c : t)
    if (c == '.') c = ',';
  return t;
}

using NomDrapeau = std::pair<const char*, std::uint8_t>;
constexpr NomDrapeau NomsDrapeaux[] = {
    {"S", DrapS}, {"Z", DrapZ}, {"K", DrapK}, {"AC", DrapAC}, {"P", DrapP}, {"V", DrapV}, {"CY", DrapCY}};
constexpr NomDrapeau NomsDrapeaux8080[] = {{"S", DrapS}, {"Z", DrapZ}, {"AC", DrapAC}, {"P", DrapP}, {"CY", DrapCY}};

// The span looks into one of the two constant tables, so it stays valid after the return.
std::span<const NomDrapeau> DrapeauxDe(const TBilan& b) {
  if (b.Modele == ModeleProcesseur::I8080) return NomsDrapeaux8080;
  return NomsDrapeaux;
}
constexpr std::pair<const char*, Registre> NomsRegistres[] = {
    {"A", RegA}, {"B", RegB}, {"C", RegC}, {"D", RegD}, {"E", RegE}, {"H", RegH}, {"L", RegL}};

// Fixed keys for programs that read the JSON, apart from the French text shown to people. The
// switch has no default, so a new RaisonArret needs its own case here or its key is empty.
const char* CleRaison(RaisonArret r) {
  switch (r) {
    case RaisonArret::Aucune: return "pause";
    case RaisonArret::Halte: return "hlt";
    case RaisonArret::FinCpm: return "fin_cpm";
    case RaisonArret::PointArret: return "point_arret";
    case RaisonArret::LimiteEtats: return "limite_etats";
    case RaisonArret::Surveillance: return "surveillance";
    case RaisonArret::AppelInconnu: return "appel_inconnu";
    case RaisonArret::Interrompue: return "interrompu";
  }
  return "";
}

}  // namespace

int CodeSortie(RaisonArret raison) {
  return raison == RaisonArret::Halte || raison == RaisonArret::FinCpm ? 0 : 1;
}

TBilan BilanSession(const TSession& session, RaisonArret raison, double horlogeMhz, const std::string& texteHorloge) {
  TBilan b;
  b.Raison = raison;
  b.Explication = session.Explication();
  b.Reg = session.Cpu.Reg;
  b.Modele = session.Cpu.Modele;
  b.Instructions = session.Cpu.Instructions;
  b.Etats = session.Cpu.Etats;
  b.HorlogeMhz = horlogeMhz;
  b.TexteHorloge = texteHorloge;
  b.EcrituresRefusees = session.Machine.EcrituresRefusees;
  // This status follows from the reason alone. Execute replaces it with 2 when the trace could not
  // be written.
  b.Code = CodeSortie(raison);
  return b;
}

std::string TexteArret(const TBilan& b) {
  // For these two reasons the explanation stands in place of the general text. For the others it
  // is not shown, and an empty one falls back to the general text.
  if ((b.Raison == RaisonArret::AppelInconnu || b.Raison == RaisonArret::Interrompue) && !b.Explication.empty())
    return b.Explication;
  std::string texte = TexteRaison(b.Raison);
  if (b.Raison == RaisonArret::PointArret) {
    // With PC at 0105H and the label BOUCLE+2, this adds " en 0105H (BOUCLE+2)".
    texte += " en " + Hexa(b.Reg.PC, 4) + "H";
    if (!b.NomPC.empty()) texte += " (" + b.NomPC + ")";
  }
  return texte;
}

std::string LigneEcritureRefusee(std::uint16_t adresse) {
  return "Écriture refusée en mémoire morte : " + Hexa(adresse, 4) + "H";
}

std::string TexteBilan(const TBilan& b) {
  std::string t = "Arrêt : " + TexteArret(b) + "\n";
  for (const auto& [nom, r] : NomsRegistres) t += std::string(nom) + "=" + Hexa(b.Reg[r], 2) + " ";
  t += "SP=" + Hexa(b.Reg.SP, 4) + " PC=" + Hexa(b.Reg.PC, 4);
  if (!b.NomPC.empty()) t += " (" + b.NomPC + ")";
  t += "\nDrapeaux :";
  // The & binds tighter than ?:, so the flag's bit in F is tested first and gives "1" or "0".
  for (const auto& [nom, bit] : DrapeauxDe(b)) t += std::string(" ") + nom + "=" + (b.Reg[RegF] & bit ? "1" : "0");
  t += "\nInstructions : " + std::to_string(b.Instructions) + "\n";
  t += "États T : " + std::to_string(b.Etats) + "\n";
  t += "Temps à " + b.TexteHorloge + " MHz : " + Temps(b) + " s\n";
  return t;
}

std::string ChaineJson(std::string_view texte) {
  std::string s = "\"";
  for (char c : texte) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for control
    // characters. As unsigned values they are 80H or more and are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s.push_back('\\');
      s.push_back(c);
    } else if (c == '\n') {
      s += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      s += "\\u00" + Hexa(u, 2);
    } else {
      s.push_back(c);
    }
  }
  return s + "\"";
}

std::string JsonBilan(const TBilan& b) {
  std::string j = "{\"raison\":" + ChaineJson(CleRaison(b.Raison));
  j += ",\"texte_raison\":" + ChaineJson(TexteArret(b));
  j += ",\"code_sortie\":" + std::to_string(b.Code);
  j += ",\"registres\":{";
  // Each entry can end with a comma because SP and PC follow and close the object.
  for (const auto& [nom, r] : NomsRegistres) j += ChaineJson(nom) + ":" + std::to_string(b.Reg[r]) + ",";
  j += "\"SP\":" + std::to_string(b.Reg.SP) + ",\"PC\":" + std::to_string(b.Reg.PC) + "}";
  j += ",\"pc_nom\":" + ChaineJson(b.NomPC);
  j += ",\"drapeaux\":{";
  bool premier = true;
  for (const auto& [nom, bit] : DrapeauxDe(b)) {
    j += std::string(premier ? "" : ",") + ChaineJson(nom) + ":" + (b.Reg[RegF] & bit ? "1" : "0");
    premier = false;
  }
  j += "},\"instructions\":" + std::to_string(b.Instructions);
  j += ",\"etats\":" + std::to_string(b.Etats);
  char temps[64];
  // Nine decimals keep short runs visible: one T-state at 3.072 MHz is 0.000000326 s, which the
  // six decimals of Temps would show as zero. Temps also writes a comma, which is not a JSON
  // number.
  std::snprintf(temps, sizeof temps, "%.9f", static_cast<double>(b.Etats) / (b.HorlogeMhz * 1e6));
  char mhz[32];
  std::snprintf(mhz, sizeof mhz, "%.6g", b.HorlogeMhz);
  j += ",\"horloge_mhz\":" + std::string(mhz) + ",\"temps_s\":" + temps;
  j += ",\"ecritures_refusees\":[";
  for (std::size_t i = 0; i < b.EcrituresRefusees.size(); ++i)
    j += (i ? "," : "") + std::to_string(b.EcrituresRefusees[i]);
  j += "],\"console\":" + ChaineJson(b.Console);
  j += std::string(",\"console_tronquee\":") + (b.ConsoleTronquee ? "true" : "false") + "}\n";
  return j;
}

}  // namespace korv
