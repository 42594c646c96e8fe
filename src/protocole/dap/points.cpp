// Breakpoints: on source lines bound through the run's map, on labels, on
// instructions' addresses, and on memory (the debugger's watchpoints).
#include <algorithm>

#include "execution/nombre.h"
#include "protocole/dap/adaptateur.h"
#include "protocole/dap/erreur.h"
#include "socle/fichiers.h"
#include "socle/hexa.h"
#include "socle/symboles.h"

namespace korv::dap {

namespace {

// A hit count: "N" or ">= N" stop from the N-th passage on, "> N" from the
// next one. False with the reason.
bool LitSeuil(const std::string& texte, std::uint32_t& seuil, std::string& refus) {
  std::string t = texte;
  const auto debut = t.find_first_not_of(" \t");
  // A blank text is no count at all: seuil keeps what the caller had in it.
  if (debut == std::string::npos) return true;
  t = t.substr(debut, t.find_last_not_of(" \t") - debut + 1);
  // plus turns the strict form into a first passage to stop on: ">= 5" and "5" give 5, "> 5" gives
  // 6. ">=" is tried first, since ">" would match it too and leave the "=" in front of the number.
  std::uint64_t plus = 0;
  if (t.rfind(">=", 0) == 0) t = t.substr(2);
  else if (t.rfind('>', 0) == 0) t = t.substr(1), plus = 1;
  t.erase(0, t.find_first_not_of(" \t"));
  std::uint64_t n = 0;
  if (!LitNombre(t, n) || n + plus > UINT32_MAX) {
    refus = "Nombre de passages illisible : « " + texte + " » (un nombre N, >= N ou > N)";
    return false;
  }
  seuil = static_cast<std::uint32_t>(n + plus);
  return true;
}

bool MemeFichier(const std::string& a, const std::string& b) { return a == b || CheminEntier(a) == CheminEntier(b); }

// "0C100:8": the first address in hexadecimal and the length.
bool LitIdDonnees(const std::string& id, TPlageMemoire& plage) {
  unsigned debut = 0, longueur = 0;
  char fin = 0;
  // The %c is there to fail: a count of exactly 2 means that the text ended with the length, while
  // "C100:8x" converts 3 and is refused. "C100:8" gives the inclusive range C100 to C107.
  if (std::sscanf(id.c_str(), "%x:%u%c", &debut, &longueur, &fin) != 2 || debut > 0xFFFF || longueur == 0 ||
      debut + longueur - 1 > 0xFFFF)
    return false;
  plage = {static_cast<std::uint16_t>(debut), static_cast<std::uint16_t>(debut + longueur - 1)};
  return true;
}

}  // namespace

void TAdaptateur::PointsSource(const json& a, json& c) {
  auto v = Verrouille();
  const std::string chemin = a.at("source").value("path", std::string());
  if (chemin.empty()) throw ErreurRequete("« source.path » : le chemin du fichier est attendu");
  // The request holds the file's whole list, so what was kept for it goes first and the new
  // entries take fresh ids; other files' breakpoints stay.
  std::erase_if(pointsSource_, [&](const TPointSource& p) { return MemeFichier(p.Point.Fichier, chemin); });
  json demandes = a.value("breakpoints", json::array());
  if (!a.contains("breakpoints"))
    for (const auto& l : a.value("lines", json::array())) demandes.push_back({{"line", l}});
  std::vector<std::size_t> indices;
  for (const auto& b : demandes) {
    TPointSource p;
    p.Id = idSuivant_++;
    p.Point.Fichier = chemin;
    // Lines are stored counting from 1: a 9 from a client that counts from 0 is kept as 10, and
    // DecritPointSource takes the 1 off again.
    const auto ligne = b.at("line").get<std::int64_t>() + (lignesDepuisUn_ ? 0 : 1);
    p.Point.Ligne = static_cast<int>(std::clamp<std::int64_t>(ligne, 0, 1 << 30));
    p.Point.Condition = b.value("condition", std::string());
    p.Journal = b.value("logMessage", std::string());
    // An unreadable hit count keeps the breakpoint in the list, inactive and with its reason, so
    // the answer still has one entry per request entry, in the same order.
    if (!LitSeuil(b.value("hitCondition", std::string()), p.Point.Seuil, p.Refus)) p.Point.Actif = false;
    // Positions rather than pointers, since push_back may move the vector's elements.
    indices.push_back(pointsSource_.size());
    pointsSource_.push_back(std::move(p));
  }
  AppliquePointsSource();
  c["breakpoints"] = json::array();
  for (std::size_t i : indices) c["breakpoints"].push_back(DecritPointSource(i));
}

// Every breakpoint bound to the program just loaded, the client told where
// each went.
void TAdaptateur::LiePoints() {
  AppliquePointsSource();
  // Labels and expressions can give other addresses in the new program, so each request kept in
  // Demande is read again, under the same id by which the client knows the breakpoint.
  for (auto* liste : {&pointsFonction_, &pointsInstruction_})
    for (auto& p : *liste) p = LitPointAdresse(p.Demande, p.Fonction, p.Id);
  AppliquePointsAdresse();
  std::vector<TSurveillanceMemoire> surveillances;
  if (!lancement_->SansDebogage)
    for (const auto& p : pointsDonnees_) surveillances.push_back(p.Surveillance);
  debogueur_->DefinitSurveillances(surveillances);
  auto change = [this](const json& b) { Evenement("breakpoint", {{"reason", "changed"}, {"breakpoint", b}}); };
  for (std::size_t i = 0; i < pointsSource_.size(); ++i) change(DecritPointSource(i));
  for (const auto* liste : {&pointsFonction_, &pointsInstruction_})
    for (const auto& p : *liste) change(DecritPointAdresse(p));
}

void TAdaptateur::AppliquePointsSource() {
  if (!debogueur_) return;
  std::vector<TPointArretSource> points;
  for (const auto& p : pointsSource_) points.push_back(p.Point);
  // Switched off rather than left out: DecritPointSource reads LignesEffectives with indices of
  // pointsSource_, so both lists must keep the same length and order.
  if (lancement_ && lancement_->SansDebogage)
    for (auto& p : points) p.Actif = false;
  debogueur_->DefinitPointsArret(points);
}

// A breakpoint as the client is told of it: where it went, or why not.
json TAdaptateur::DecritPointSource(std::size_t i) const {
  const TPointSource& p = pointsSource_[i];
  json b = {{"id", p.Id}, {"source", Source(p.Point.Fichier)}, {"line", p.Point.Ligne}};
  std::string refus = p.Refus;
  if (refus.empty() && !debogueur_) refus = "En attente du lancement du programme";
  if (refus.empty()) {
    const int ligne = debogueur_->LignesEffectives()[i];
    if (ligne > 0) {
      b["line"] = ligne;
      if (auto adresse = debogueur_->AdresseLigne(p.Point.Fichier, ligne))
        b["instructionReference"] = Reference(*adresse);
    } else if (!debogueur_->Programme().AvecCarte) {
      refus = "Ce programme n'a pas de sources : posez le point d'arrêt sur une instruction";
    } else {
      int ligneCode = 0;
      refus = debogueur_->AdresseLigne(p.Point.Fichier, 1, &ligneCode)
                  ? "Aucun code assemblé à partir de la ligne " + std::to_string(p.Point.Ligne)
                  : "Ce fichier n'a pas été assemblé dans ce programme";
    }
  }
  b["verified"] = refus.empty();
  if (!refus.empty()) b["message"] = refus;
  if (!lignesDepuisUn_) b["line"] = b["line"].get<int>() - 1;
  return b;
}

// Each early return leaves Point empty, which DecritPointAdresse reports as not verified and
// AppliquePointsAdresse skips. Demande is kept even then, so that LiePoints can try again once a
// program is loaded.
TAdaptateur::TPointAdresse TAdaptateur::LitPointAdresse(const json& b, bool fonction, int id) {
  TPointAdresse p;
  p.Id = id;
  p.Fonction = fonction;
  p.Demande = b;
  TPointArretAdresse point;
  point.Condition = b.value("condition", std::string());
  // Read before the debugger is looked for, so a bad hit count is told even while no program is
  // loaded.
  if (!LitSeuil(b.value("hitCondition", std::string()), point.Seuil, p.Refus)) return p;
  if (!debogueur_) {
    p.Refus = "En attente du lancement du programme";
    return p;
  }
  if (fonction) {
    const std::string nom = b.at("name").get<std::string>();
    const std::string cherche = Majuscules(nom);
    // Symbols come first, compared in capitals, and the loop runs on, so the last match wins. Only
    // a name matching none is evaluated as an expression, whose value has to lie from 0 to FFFF.
    bool trouve = false;
    for (const auto& s : debogueur_->Programme().Symboles)
      if (Majuscules(s.Nom) == cherche) point.Adresse = s.Valeur, trouve = true;
    if (!trouve) {
      std::string erreur;
      const auto val = Valeur(nom, erreur);
      if (!val || *val < 0 || *val > 0xFFFF) {
        p.Refus = "Étiquette inconnue : « " + nom + " »";
        return p;
      }
      point.Adresse = static_cast<std::uint16_t>(*val);
    }
  } else {
    // Caught here so that one bad reference marks its own breakpoint instead of failing the whole
    // request.
    try {
      point.Adresse = AdresseReference(b.at("instructionReference"), b.value("offset", json(0)));
    } catch (const ErreurRequete& e) {
      p.Refus = e.what();
      return p;
    }
  }
  p.Point = point;
  return p;
}

json TAdaptateur::DecritPointAdresse(const TPointAdresse& p) const {
  json b = {{"id", p.Id}, {"verified", p.Point.has_value()}};
  if (!p.Refus.empty()) b["message"] = p.Refus;
  if (!p.Point) return b;
  b["instructionReference"] = Reference(p.Point->Adresse);
  if (const auto lieu = debogueur_->Lieu(p.Point->Adresse)) {
    b["source"] = Source(lieu->Fichier);
    b["line"] = lieu->Ligne;
  }
  return b;
}

void TAdaptateur::AppliquePointsAdresse() {
  if (!debogueur_) return;
  std::vector<TPointArretAdresse> points;
  // idsAdresse_ runs parallel to points: entry i is the id of point i, so the two must grow
  // together. The 0 added below stands for a stop that comes from no client breakpoint.
  idsAdresse_.clear();
  for (const auto* liste : {&pointsFonction_, &pointsInstruction_})
    for (const auto& p : *liste)
      if (p.Point && !lancement_->SansDebogage) {
        points.push_back(*p.Point);
        idsAdresse_.push_back(p.Id);
      }
  // Where a case launched ends: the run always stops there.
  if (essai_)
    for (std::uint16_t fin : essai_->Fins()) {
      points.push_back({fin, {}, 0});
      idsAdresse_.push_back(0);
    }
  debogueur_->DefinitPointsAdresse(points);
}

void TAdaptateur::PointsFonction(const json& a, json& c) { RemplacePointsAdresse(a, c, pointsFonction_, true); }

void TAdaptateur::PointsInstruction(const json& a, json& c) {
  RemplacePointsAdresse(a, c, pointsInstruction_, false);
}

// The breakpoints on labels, or those on instructions, replaced.
void TAdaptateur::RemplacePointsAdresse(const json& a, json& c, std::vector<TPointAdresse>& liste, bool fonction) {
  auto v = Verrouille();
  liste.clear();
  for (const auto& b : a.at("breakpoints")) liste.push_back(LitPointAdresse(b, fonction, idSuivant_++));
  AppliquePointsAdresse();
  c["breakpoints"] = json::array();
  for (const auto& p : liste) c["breakpoints"].push_back(DecritPointAdresse(p));
}

// A program's errors always stop the run: there is no filter to choose.
void TAdaptateur::PointsException(const json&, json& c) { c["breakpoints"] = json::array(); }

// Memory only: an expression gives the first address, ",N" after it the length.
void TAdaptateur::InfoPointDonnees(const json& a, json& c) {
  auto v = Verrouille();
  ExigeProgramme();
  const std::string nom = a.at("name").get<std::string>();
  // Filled in with a null dataId first: each early return below then answers that nothing can be
  // watched, with the reason in description.
  c = {{"dataId", nullptr}, {"accessTypes", json::array({"write", "readWrite"})}, {"canPersist", false}};
  if (a.contains("variablesReference") && a.at("variablesReference").get<int>() != 0) {
    c["description"] = "Seule la mémoire se surveille : donnez une adresse ou une étiquette";
    return;
  }
  std::string expression = nom;
  std::uint64_t longueur = 1;
  // The last comma splits off the length; without one it stays 1. "TABLE, 8" gives the expression
  // "TABLE" and a length of 8.
  if (const auto virgule = nom.rfind(','); virgule != std::string::npos) {
    std::string t = nom.substr(virgule + 1);
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    if (!LitNombre(t, longueur) || longueur == 0 || longueur > 0x10000) {
      c["description"] = "Longueur illisible : « " + t + " »";
      return;
    }
    expression = nom.substr(0, virgule);
  }
  std::string erreur;
  const auto val = Valeur(expression, erreur);
  // The cap on the length keeps this sum from overflowing. The last byte is what counts: FFFF with
  // length 1 passes, while with length 2 it would reach 10000 and is refused.
  if (!val || *val < 0 || *val > 0xFFFF || *val + longueur - 1 > 0xFFFF) {
    c["description"] = val ? "Plage hors de la mémoire" : erreur;
    return;
  }
  const auto debut = static_cast<std::uint16_t>(*val);
  const auto fin = static_cast<std::uint16_t>(*val + longueur - 1);
  c["dataId"] = Hexa(debut, 4) + ":" + std::to_string(longueur);
  c["description"] = longueur == 1 ? "Mémoire en " + NomAdresse(debut)
                                   : "Mémoire de " + NomAdresse(debut) + " à " + HexaAsm(fin, 4);
}

void TAdaptateur::PointsDonnees(const json& a, json& c) {
  auto v = Verrouille();
  // The request replaces the whole set. Refused entries get an id and a row too, so the answer
  // keeps the request's order, but only the accepted ones are stored and handed to the debugger.
  pointsDonnees_.clear();
  c["breakpoints"] = json::array();
  std::vector<TSurveillanceMemoire> surveillances;
  for (const auto& b : a.at("breakpoints")) {
    const int id = idSuivant_++;
    json r = {{"id", id}, {"verified", false}};
    TSurveillanceMemoire s;
    const std::string acces = b.value("accessType", std::string("write"));
    if (!LitIdDonnees(b.at("dataId").get<std::string>(), s.Plage)) {
      r["message"] = "Donnée inconnue : « " + b.at("dataId").get<std::string>() + " »";
    } else if (acces == "read") {
      r["message"] = "Les lectures seules ne se surveillent pas : choisissez l'écriture, ou la lecture et l'écriture";
    } else {
      s.Lecture = acces == "readWrite";
      r["verified"] = true;
      if (b.contains("condition") || b.contains("hitCondition"))
        r["message"] = "Une surveillance arrête à chaque accès : sa condition n'est pas prise en compte";
      pointsDonnees_.push_back({id, s});
      surveillances.push_back(s);
    }
    c["breakpoints"].push_back(r);
  }
  // Without a debugger the ranges wait in pointsDonnees_ until LiePoints hands them over.
  if (debogueur_ && !lancement_->SansDebogage) debogueur_->DefinitSurveillances(surveillances);
}

}  // namespace korv::dap
