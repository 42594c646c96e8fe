/*
 * Registers a handler for each protocol method, keeps the texts of the open documents and converts
 * client positions to places in the text and back. An edit replaces the overlay held by espace_,
 * then Marque empties the line cache and sets echeance_; the run itself waits for Echu, or for
 * ProjetPour, which runs it early. Normalized paths are the keys of documents_ and lignesLues_, so
 * two spellings of one file must be reduced to one first. Garde enforces the order of calls:
 * initialize, the other methods, shutdown, exit.
 */
#include "protocole/lsp/serveur.h"

#include <algorithm>
#include <filesystem>

#include "socle/fichiers.h"

namespace korv::lsp {

namespace {

// A missing field, or a parent that is not an object, gives the shared null value, so calls can be
// nested without a test at each level. The reference points into p and lives only as long as p
// does.
const json& Champ(const json& p, const char* nom) {
  static const json rien;
  if (!p.is_object()) return rien;
  const auto c = p.find(nom);
  return c == p.end() ? rien : *c;
}

// The offset in a text of a line and client's column, clamped to the text.
std::size_t Decalage(std::string_view texte, std::int64_t ligne, std::int64_t colonne,
                     TCodagePositions codage) {
  std::size_t debut = 0;
  for (std::int64_t l = 0; l < ligne; ++l) {
    const std::size_t fin = texte.find_first_of("\r\n", debut);
    if (fin == std::string_view::npos) return texte.size();
    debut = fin + (texte[fin] == '\r' && fin + 1 < texte.size() && texte[fin + 1] == '\n' ? 2 : 1);
  }
  std::size_t fin = texte.find_first_of("\r\n", debut);
  if (fin == std::string_view::npos) fin = texte.size();
  return debut + OctetDeColonne(texte.substr(debut, fin - debut), colonne, codage);
}

// A missing field arrives here as null and is refused like a fraction or a string. Negative
// numbers pass, so callers that need a range must check it.
std::int64_t Entier(const json& v) {
  if (!v.is_number_integer()) throw ErreurRpc(CodeRpc::InvalidParams, "Position invalide");
  return v.get<std::int64_t>();
}

}  // namespace

// The handlers registered here capture this, so the server must stay at the same address for as
// long as rpc_ can call them.
TServeurLsp::TServeurLsp(std::function<void(const json&)> envoie) : rpc_(std::move(envoie)) {
  Enregistre();
}

void TServeurLsp::Enregistre() {
  rpc_.Garde([this](std::string_view m, bool r) { return Garde(m, r); });
  rpc_.Requete("initialize", [this](const json& p) { return Initialise(p); });
  rpc_.Notification("initialized", [](const json&) {});
  rpc_.Requete("shutdown", [this](const json&) {
    // Two effects: the state makes Garde refuse everything but exit from now on, and arrete_ turns
    // the exit code from 1 to 0.
    etat_ = Etat::Arrete;
    arrete_ = true;
    return json(nullptr);
  });
  // Only raises the flag that Fini reports; the owner of the server has to read it and stop.
  rpc_.Notification("exit", [this](const json&) { fini_ = true; });
  rpc_.Notification("textDocument/didOpen", [this](const json& p) { Ouvre(p); });
  rpc_.Notification("textDocument/didChange", [this](const json& p) { Change(p); });
  rpc_.Notification("textDocument/didClose", [this](const json& p) { Ferme(p); });
  rpc_.Notification("textDocument/didSave", [this](const json& p) { Sauve(p); });
  // The settings under "korvasm" (or at the top), as at initialization.
  rpc_.Notification("workspace/didChangeConfiguration", [this](const json& p) {
    const json& reglages = Champ(p, "settings");
    PrendReglages(reglages.contains("korvasm") ? Champ(reglages, "korvasm") : reglages);
  });
  rpc_.Notification("workspace/didChangeWatchedFiles",
                    [this](const json& p) { FichiersSurveilles(p); });
  rpc_.Requete("textDocument/definition", [this](const json& p) { return Definition(p); });
  rpc_.Requete("textDocument/references", [this](const json& p) { return References(p); });
  rpc_.Requete("textDocument/hover", [this](const json& p) { return Survol(p); });
  rpc_.Requete("textDocument/documentSymbol",
               [this](const json& p) { return SymbolesDocument(p); });
  rpc_.Requete("workspace/symbol", [this](const json& p) { return SymbolesEspace(p); });
  rpc_.Requete("textDocument/documentHighlight",
               [this](const json& p) { return Surlignage(p); });
  rpc_.Requete("textDocument/completion", [this](const json& p) { return Completion(p); });
  rpc_.Requete("textDocument/foldingRange", [this](const json& p) { return Replis(p); });
  rpc_.Requete("textDocument/prepareRename", [this](const json& p) { return PrepareRenommage(p); });
  rpc_.Requete("textDocument/rename", [this](const json& p) { return Renomme(p); });
  rpc_.Requete("textDocument/inlayHint", [this](const json& p) { return IndicationsEnLigne(p); });
  rpc_.Requete("textDocument/codeLens", [this](const json& p) { return LentillesCode(p); });
  rpc_.Requete("textDocument/signatureHelp", [this](const json& p) { return AideSignature(p); });
  rpc_.Requete("textDocument/formatting", [this](const json& p) { return Formate(p); });
  rpc_.Requete("textDocument/semanticTokens/full", [this](const json& p) { return JetonsComplets(p); });
  rpc_.Requete("textDocument/semanticTokens/full/delta", [this](const json& p) { return JetonsDelta(p); });
}

std::optional<ErreurRpc> TServeurLsp::Garde(std::string_view methode, bool requete) const {
  // Accepted in every state, so a client that gives up before initialize can still end the server,
  // with exit code 1.
  if (methode == "exit") return std::nullopt;
  if (etat_ == Etat::Attente && methode != "initialize") {
    if (!requete) return ErreurRpc(CodeRpc::ServerNotInitialized, "");
    return ErreurRpc(CodeRpc::ServerNotInitialized, "Serveur non initialisé : initialize attendu");
  }
  // Tested before the stopped state, so a second initialize after shutdown is also answered as
  // already initialized.
  if (etat_ != Etat::Attente && methode == "initialize")
    return ErreurRpc(CodeRpc::InvalidRequest, "Serveur déjà initialisé");
  if (etat_ == Etat::Arrete)
    return ErreurRpc(CodeRpc::InvalidRequest, "Serveur arrêté : seul exit est attendu");
  return std::nullopt;
}

json TServeurLsp::Initialise(const json& p) {
  const json& encodages = Champ(Champ(Champ(p, "capabilities"), "general"), "positionEncodings");
  // UTF-8 is taken wherever it stands in the client's list; otherwise codage_ keeps its UTF-16
  // default. The answer below must announce the same choice, since every column is converted with
  // codage_.
  if (encodages.is_array() &&
      std::find(encodages.begin(), encodages.end(), "utf-8") != encodages.end())
    codage_ = TCodagePositions::Utf8;
  std::vector<std::string> dossiers;
  const json& espaces = Champ(p, "workspaceFolders");
  // The newer field wins over rootUri, and rootUri over rootPath. An array, even an empty one,
  // stops the fallback.
  if (espaces.is_array()) {
    for (const json& d : espaces)
      if (const json& uri = Champ(d, "uri"); uri.is_string())
        dossiers.push_back(CheminDeUri(uri.get<std::string>()));
  } else if (const json& racine = Champ(p, "rootUri"); racine.is_string()) {
    dossiers.push_back(CheminDeUri(racine.get<std::string>()));
  } else if (const json& chemin = Champ(p, "rootPath"); chemin.is_string()) {
    dossiers.push_back(CheminNormal(chemin.get<std::string>()));
  }
  // Must be set before PrendReglages, which resolves relative project paths against the first
  // folder. Folders are added to espace_ only when the settings give no project list.
  dossiers_ = dossiers;
  if (!PrendReglages(Champ(p, "initializationOptions"))) {
    for (const auto& d : dossiers)
      if (!d.empty()) espace_.AjouteDossier(d);
  }
  // Set last: an exception thrown above leaves the state at Attente, so the client may send
  // initialize again.
  etat_ = Etat::Pret;
  // Each capability needs its handler in Enregistre. Change kind 2 is the protocol's incremental
  // mode, which is why Change handles ranges.
  return {
      {"capabilities",
       {{"positionEncoding", codage_ == TCodagePositions::Utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"hoverProvider", true},
        {"documentSymbolProvider", true},
        {"workspaceSymbolProvider", true},
        {"documentHighlightProvider", true},
        {"completionProvider", {{"triggerCharacters", json::array({"&", "."})}}},
        {"foldingRangeProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"inlayHintProvider", true},
        {"codeLensProvider", {{"resolveProvider", false}}},
        {"signatureHelpProvider", {{"triggerCharacters", json::array({" ", "\t", ","})}}},
        {"documentFormattingProvider", true},
        {"semanticTokensProvider", {{"legend", LegendeJetons()}, {"full", {{"delta", true}}}}}}},
      {"serverInfo", {{"name", "korvasm-lsp"}, {"version", "1.1"}}}};
}

bool TServeurLsp::PrendReglages(const json& reglages) {
  if (const json& etats = Champ(reglages, "etatsT"); etats.is_boolean()) etatsEnLigne_ = etats.get<bool>();
  // Projects named by the client, relative to the first folder.
  json nommes = Champ(reglages, "projets");
  // A single string is treated as a list of one. An empty list still counts as a list: the result
  // is true and Initialise adds no folder.
  if (nommes.is_string()) nommes = json::array({nommes});
  if (!nommes.is_array()) return false;
  for (const json& n : nommes) {
    if (!n.is_string()) continue;
    std::filesystem::path chemin(n.get<std::string>());
    // The first folder is an empty string when its URI was not a local file; a relative path is
    // then left as it is.
    if (chemin.is_relative() && !dossiers_.empty() && !dossiers_[0].empty())
      chemin = std::filesystem::path(dossiers_[0]) / chemin;
    if (TProjetEspace* projet = espace_.AjouteProjet(chemin.string())) projet->AAssembler = true;
  }
  // Due at once, without the debounce, since settings do not come in bursts as keystrokes do.
  echeance_ = Horloge::now();
  return true;
}

std::string TServeurLsp::CheminDe(const json& p) const {
  const json& uri = Champ(Champ(p, "textDocument"), "uri");
  if (!uri.is_string()) throw ErreurRpc(CodeRpc::InvalidParams, "textDocument.uri attendu");
  std::string chemin = CheminDeUri(uri.get<std::string>());
  if (chemin.empty())
    throw ErreurRpc(CodeRpc::InvalidParams,
                    "URI non prise en charge (fichier local attendu) : " + uri.get<std::string>());
  return chemin;
}

void TServeurLsp::Marque(const std::string& chemin, bool seul) {
  // The cached lines may come from the text just replaced. Views obtained from Lignes or LigneDe
  // are invalid after this.
  lignesLues_.clear();
  espace_.Modifie(chemin, seul);
  // Each call pushes the deadline back: changes at 0, 20 and 40 ms give one run, due at 70 ms.
  echeance_ = Horloge::now() + DelaiDiagnostics;
}

void TServeurLsp::Ouvre(const json& p) {
  const std::string chemin = CheminDe(p);
  const json& doc = Champ(p, "textDocument");
  // Throws when the text is missing or not a string, before any state has been touched.
  TDocument d{chemin, 0, Champ(doc, "text").get<std::string>()};
  if (const json& v = Champ(doc, "version"); v.is_number_integer()) d.Version = v.get<std::int64_t>();
  // The overlay takes the text before the document is moved into the map, which would leave
  // d.Texte unspecified.
  espace_.Textes().Superpose(chemin, d.Texte);
  documents_[chemin] = std::move(d);
  Marque(chemin);
}

void TServeurLsp::Change(const json& p) {
  const std::string chemin = CheminDe(p);
  auto d = documents_.find(chemin);
  if (d == documents_.end()) return;
  const json& changes = Champ(p, "contentChanges");
  if (!changes.is_array()) return;
  // Applied to a copy: a malformed change leaves the document as it was.
  std::string texte = d->second.Texte;
  // Changes apply in sequence, each range being measured on the text the previous one produced.
  // From "abc", deleting columns 1 to 2 gives "ac", and the next range counts in "ac".
  for (const json& c : changes) {
    const json& plage = Champ(c, "range");
    const std::string& nouveau = Champ(c, "text").get_ref<const std::string&>();
    // No range means the text replaces the whole document.
    if (plage.is_null()) {
      texte = nouveau;
      continue;
    }
    const json& a = Champ(plage, "start");
    const json& b = Champ(plage, "end");
    std::size_t debut = Decalage(texte, Entier(Champ(a, "line")), Entier(Champ(a, "character")), codage_);
    std::size_t fin = Decalage(texte, Entier(Champ(b, "line")), Entier(Champ(b, "character")), codage_);
    if (fin < debut) std::swap(debut, fin);
    texte.replace(debut, fin - debut, nouveau);
  }
  // One byte above the limit is kept, so the text still measures as too large while memory stays
  // bounded.
  if (texte.size() > TailleFichierMax) texte.resize(TailleFichierMax + 1);
  d->second.Texte = texte;
  if (const json& v = Champ(Champ(p, "textDocument"), "version"); v.is_number_integer())
    d->second.Version = v.get<std::int64_t>();
  espace_.Textes().Superpose(chemin, texte);
  Marque(chemin);
}

void TServeurLsp::Ferme(const json& p) {
  const std::string chemin = CheminDe(p);
  // Closing a document that is not open changes nothing.
  if (!documents_.erase(chemin)) return;
  espace_.Textes().Retire(chemin);
  // A file of no project is of no interest once closed: its diagnostics go.
  espace_.RetireSeul(chemin);
  // With seul false, marking the file does not make again the lone project just removed.
  Marque(chemin, false);
}

void TServeurLsp::Sauve(const json& p) { Marque(CheminDe(p)); }

void TServeurLsp::FichiersSurveilles(const json& p) {
  const json& changes = Champ(p, "changes");
  if (!changes.is_array()) return;
  // The kind of change is not read: creation, edit and deletion all mark the path. Entries without
  // a local file URI are skipped, so one of them does not lose the rest.
  for (const json& c : changes)
    if (const json& uri = Champ(c, "uri"); uri.is_string())
      if (std::string chemin = CheminDeUri(uri.get<std::string>()); !chemin.empty())
        Marque(chemin);
}

void TServeurLsp::Echu() {
  // Cleared before the run, so that ProjetPour does not run the same deadline a second time.
  echeance_.reset();
  lignesLues_.clear();
  espace_.AssembleMarques();
  Publie();
}

TProjetEspace* TServeurLsp::ProjetPour(const std::string& chemin) {
  // A waiting run is done now rather than at its deadline, so the answer reflects the latest
  // edits. The result is null when no project holds the file, and callers must test for it.
  if (echeance_) Echu();
  const auto projets = espace_.ProjetsDe(chemin);
  if (projets.empty()) return nullptr;
  TProjetEspace* p = projets.front();
  espace_.AssembleMarques();
  if (!p->DejaLance) p->Lance();
  Publie();
  return p;
}

const VuesLignes& TServeurLsp::Lignes(const std::string& chemin) {
  // The text is stored in the map node first and cut afterwards, because the views point into that
  // stored copy; std::map keeps the node in place when other files are added. An unreadable file
  // is cached as an empty text.
  auto [it, nouveau] = lignesLues_.try_emplace(chemin);
  if (nouveau) {
    auto d = documents_.find(chemin);
    try {
      it->second.Texte = d != documents_.end() ? d->second.Texte
                                               : LitSource(chemin, espace_.Textes()).Texte;
    } catch (const ErreurFichier&) {
    }
    it->second.Lignes = DecoupeVues(it->second.Texte);
  }
  return it->second.Lignes;
}

std::string_view TServeurLsp::LigneDe(const std::string& chemin, std::int32_t ligne) {
  const VuesLignes& lignes = Lignes(chemin);
  // Lines count from 1; a line outside the file gives an empty view rather than an error.
  if (ligne < 1 || static_cast<std::size_t>(ligne) > lignes.size()) return {};
  return lignes[static_cast<std::size_t>(ligne - 1)];
}

json TServeurLsp::Position(const std::string& chemin, std::int32_t ligne, std::size_t octet) {
  return {{"line", std::max(ligne - 1, 0)},
          {"character", ColonneClient(LigneDe(chemin, ligne), octet, codage_)}};
}

json TServeurLsp::PlageLigne(const std::string& chemin, std::int32_t ligne) {
  return {{"start", Position(chemin, ligne, 0)},
          {"end", Position(chemin, ligne, LigneDe(chemin, ligne).size())}};
}

json TServeurLsp::PlageNom(const std::string& chemin, std::int32_t ligne, std::int32_t colonne,
                           const std::string& nom) {
  const std::string_view texte = LigneDe(chemin, ligne);
  // A column inside the line is trusted without comparing the name. With column 0, "BOUCLE" is
  // searched in " jp Boucle" and found at offset 4, giving bytes 4 to 10.
  std::size_t debut = colonne > 0 ? static_cast<std::size_t>(colonne - 1) : std::string_view::npos;
  if (debut == std::string_view::npos || debut >= texte.size()) {
    // The first place the line writes the name, letter case ignored.
    auto it = std::search(texte.begin(), texte.end(), nom.begin(), nom.end(), [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
    // An empty name would match at the start of the line, so it takes the whole line instead.
    if (it == texte.end() || nom.empty()) return PlageLigne(chemin, ligne);
    debut = static_cast<std::size_t>(it - texte.begin());
  }
  return {{"start", Position(chemin, ligne, debut)},
          {"end", Position(chemin, ligne, std::min(debut + nom.size(), texte.size()))}};
}

json TServeurLsp::Lieu(const std::string& chemin, json plage) {
  return {{"uri", UriDeChemin(chemin)}, {"range", std::move(plage)}};
}

TServeurLsp::TPosition TServeurLsp::PositionDe(const json& p) {
  TPosition pos;
  pos.Chemin = CheminDe(p);
  const json& position = Champ(p, "position");
  const std::int64_t ligne = Entier(Champ(position, "line"));
  const std::int64_t colonne = Entier(Champ(position, "character"));
  // INT32_MAX is refused too, because adding 1 below would overflow.
  if (ligne < 0 || ligne >= INT32_MAX || colonne < 0)
    throw ErreurRpc(CodeRpc::InvalidParams, "Position invalide");
  pos.Ligne = static_cast<std::int32_t>(ligne + 1);
  // Copied, since the view from LigneDe dies when Marque or Echu clears the cache.
  pos.Texte = std::string(LigneDe(pos.Chemin, pos.Ligne));
  pos.Colonne = static_cast<std::int32_t>(OctetDeColonne(pos.Texte, colonne, codage_)) + 1;
  return pos;
}

}  // namespace korv::lsp
