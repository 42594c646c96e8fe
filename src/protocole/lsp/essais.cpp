// Test files of routines in the editor: diagnostics for what the reader
// cannot understand, a lens on each case, and the run of one case on the
// program of its project's last run.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>

#include "execution/nommage.h"
#include "protocole/lsp/serveur.h"
#include "socle/fichiers.h"

namespace korv::lsp {

namespace {

// The lens built in LentillesEssais carries this name and ExecuteCommande compares the client's
// request with it, so both sides must go on using the same constant. The refusal text in
// ExecuteCommande spells the name out by itself.
constexpr std::string_view CommandeLanceEssai = "korvasm.lancerEssai";

// Results are compared as plain strings, so two spellings of one folder count as different:
// callers need paths in the same form.
std::string Dossier(const std::string& chemin) {
  return std::filesystem::path(chemin).parent_path().string();
}

// What a lens shows of a case run.
std::string TitreResultat(const TResultatEssai& r) {
  // Differences are joined on one line, since a lens title has only one: "a" and "b" give "ÉCHEC :
  // a ; b".
  if (r.Reussi) return "OK (" + std::to_string(r.Etats) + " états T)";
  std::string titre = "ÉCHEC :";
  for (std::size_t i = 0; i < r.Ecarts.size(); ++i) titre += (i ? " ; " : " ") + r.Ecarts[i];
  return titre;
}

}  // namespace

// Searches the known projects first, and once more only if AjouteVoisins reports success. Null
// means that neither search found a project for the file.
TProjetEspace* TServeurLsp::ProjetDesEssais(const std::string& chemin) {
  if (TProjetEspace* p = ProjetNommantEssais(chemin)) return p;
  // An editor opened on one file names no folder: the projects beside it.
  return espace_.AjouteVoisins(chemin) ? ProjetNommantEssais(chemin) : nullptr;
}

TProjetEspace* TServeurLsp::ProjetNommantEssais(const std::string& chemin) {
  for (const auto& p : espace_.Projets()) {
    // A project marked Seul is never given a test file.
    if (p->Seul) continue;
    TReglagesSim reglages;
    std::string message;
    // The return value is not tested, as only the Essais list counts here. LanceEssai reads the
    // settings again and refuses the run when that fails.
    LitReglages(CheminReglages(p->Fichier), reglages, message, espace_.Textes());
    // Without a list, a project takes the test files of its own folder. With one, it takes only
    // the files listed, their paths being read from the project's folder. The first project that
    // fits wins.
    if (reglages.Essais.empty()) {
      if (Dossier(p->Fichier) == Dossier(chemin)) return p.get();
      continue;
    }
    for (const std::string& f : reglages.Essais)
      if (CheminNormal(CheminDepuis(Dossier(p->Fichier), f)) == chemin) return p.get();
  }
  return nullptr;
}

bool TServeurLsp::LitFichierEssais(const std::string& chemin, TProjetEspace*& projet,
                                   std::vector<TEssai>& essais, std::string& message, int& ligne) {
  // On failure, projet tells the two cases apart: null when no project was found, set when the
  // test file itself was refused. DiagnosticsEssais picks its severity from that, and ligne stays
  // 0 when there is no line to blame.
  ligne = 0;
  projet = ProjetDesEssais(chemin);
  if (!projet) {
    message = "Aucun projet pour ce fichier d'essais : ni projet (.prj) dans son dossier, ni projet "
              "dont le fichier .sim le nomme";
    return false;
  }
  // LitEssais needs the program's symbols, which come from a run, so a project not yet run is run
  // first.
  if (!projet->DejaLance) projet->Lance();
  return LitEssais(chemin, SymbolesProgramme(projet->Ctx), essais, message, espace_.Textes(), &ligne);
}

void TServeurLsp::DiagnosticsEssais(std::map<std::string, json>& listes) {
  essaisAPublier_ = false;
  for (const auto& [chemin, document] : documents_) {
    if (!EstFichierEssais(chemin)) continue;
    TProjetEspace* projet = nullptr;
    std::vector<TEssai> essais;
    std::string message;
    int ligne = 0;
    if (LitFichierEssais(chemin, projet, essais, message, ligne)) continue;
    listes[chemin] = json::array({{{"range", PlageLigne(chemin, std::max(ligne, 1))},
                                   {"severity", projet ? SeveriteErreur : SeveriteAvertissement},
                                   {"source", "korvasm"},
                                   {"message", message}}});
  }
}

json TServeurLsp::LentillesEssais(const std::string& chemin) {
  json lentilles = json::array();
  if (echeance_) Echu();
  TProjetEspace* projet = nullptr;
  std::vector<TEssai> essais;
  std::string message;
  int ligne = 0;
  // The lenses stay silent on failure: DiagnosticsEssais is what reports the message.
  if (!LitFichierEssais(chemin, projet, essais, message, ligne)) return lentilles;
  // Results are kept by file, then by the 1-based line of the case. A case with no stored result
  // keeps the title "Lancer".
  const auto resultats = resultatsEssais_.find(chemin);
  for (const TEssai& e : essais) {
    std::string titre = "Lancer";
    if (resultats != resultatsEssais_.end())
      if (auto r = resultats->second.find(e.Ligne); r != resultats->second.end()) titre = r->second;
    lentilles.push_back({{"range", PlageLigne(chemin, e.Ligne)},
                         {"command",
                          {{"title", titre},
                           {"command", CommandeLanceEssai},
                           {"arguments", json::array({UriDeChemin(chemin), e.Ligne - 1})}}}});
  }
  return lentilles;
}

json TServeurLsp::ExecuteCommande(const json& p) {
  // The tests run in this order because reading a missing key of a const json with [] is
  // undefined. Missing arguments become null, which LanceEssai rejects.
  if (!p.is_object() || !p.contains("command") || p["command"] != CommandeLanceEssai)
    throw ErreurRpc(CodeRpc::InvalidParams, "Commande inconnue : korvasm.lancerEssai attendue");
  return LanceEssai(p.value("arguments", json()));
}

json TServeurLsp::LanceEssai(const json& arguments) {
  // The size and type are checked before each value is read. The upper bound leaves room for the +
  // 1 below: 2147483646 is the largest line accepted and becomes 2147483647, still an int32.
  if (!arguments.is_array() || arguments.size() < 2 || !arguments[0].is_string() ||
      !arguments[1].is_number_integer() || arguments[1].get<std::int64_t>() < 0 ||
      arguments[1].get<std::int64_t>() >= INT32_MAX)
    throw ErreurRpc(CodeRpc::InvalidParams,
                    "Arguments attendus : l'URI du fichier d'essais et la ligne du cas");
  const std::string chemin = CheminDeUri(arguments[0].get<std::string>());
  if (chemin.empty() || !EstFichierEssais(chemin))
    throw ErreurRpc(CodeRpc::InvalidParams, "Fichier d'essais (.essais) attendu");
  if (echeance_) Echu();
  // Malformed requests throw an RPC error. What goes wrong after that is shown to the user and
  // returned as an ordinary result with reussi at false.
  const auto refuse = [this](const std::string& message) {
    rpc_.Notifie("window/showMessage", {{"type", TypeErreur}, {"message", message}});
    return json{{"reussi", false}, {"message", message}};
  };
  TProjetEspace* projet = nullptr;
  std::vector<TEssai> essais;
  std::string message;
  int ligne = 0;
  if (!LitFichierEssais(chemin, projet, essais, message, ligne)) return refuse(message);
  const std::int64_t voulue = arguments[1].get<std::int64_t>() + 1;
  const auto essai = std::find_if(essais.begin(), essais.end(), [&](const TEssai& e) { return e.Ligne == voulue; });
  if (essai == essais.end()) return refuse("Aucun cas à la ligne " + std::to_string(voulue) + " de " + NomSansRepertoire(chemin));
  const std::string nom = NomSansRepertoire(projet->Fichier);
  if (projet->Ctx.CptErr > 0 || projet->Ctx.Fatal) return refuse("Le projet " + nom + " a des erreurs : rien à exécuter");
  TProgramme programme;
  if (CopieImage(projet->Ctx, nom, programme, message) != IssueChargement::Charge) return refuse(message);
  TReglagesSim reglages;
  if (!LitReglages(CheminReglages(projet->Fichier), reglages, message, espace_.Textes())) return refuse(message);
  const TNommeur nommeur(programme);
  const TResultatEssai resultat = ExecuteEssai(programme, reglages, *essai, &nommeur);
  // Stored before the refresh is requested, so that the lenses the client then asks for already
  // carry the new title.
  resultatsEssais_[chemin][essai->Ligne] = TitreResultat(resultat);
  const std::string texte = LigneResultat(*essai, resultat);
  rpc_.Notifie("window/showMessage",
               {{"type", resultat.Reussi ? TypeInformation : TypeErreur}, {"message", texte}});
  if (rafraichitLentilles_) rpc_.Demande("workspace/codeLens/refresh", nullptr);
  return {{"reussi", resultat.Reussi}, {"etats", resultat.Etats}, {"message", texte}};
}

}  // namespace korv::lsp
