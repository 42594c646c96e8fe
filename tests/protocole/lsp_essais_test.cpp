// Test files of routines in the server, through pipes: their diagnostics
// (unsaved text, cleared when fixed), the lens on each case that runs it and
// then shows its result; and the workspace's folders changing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "client_test.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;

// Exercises the server's support for routine test files, project choice, workspace folders and
// diagnostic ranges. Most tests write a small project to a temporary folder, start a session on
// it, send open or change notifications, then wait for published diagnostics, lenses or messages.
// The LspEssais fixture holds what its tests share: DOUBLE, which adds A to itself, and a test
// file with one case that passes and one that fails. Files must be on disk before initialize when
// the server is to find them at start; later edits go through didChange with rising version
// numbers.
constexpr const char* SourceDouble = "\tORG\t100H\nDOUBLE\tADD\tA\n\tRET\n";
constexpr const char* EssaisDouble =
    "; essais de DOUBLE\n"
    "[double 2]\n"
    "Appel = DOUBLE\n"
    "Registres = A=2\n"
    "Attendu = A=4\n"
    "[double faux]\n"
    "Appel = DOUBLE\n"
    "Registres = A=3\n"
    "Attendu = A=7\n";

// A one-routine project and its test file, the server started on the folder
// (with the capabilities given).
class LspEssais : public ::testing::Test {
 protected:
  // Writes the project before the session starts. Without an argument the client declares no
  // capability, so the server may not assume it can handle refresh requests.
  void Demarre(const json& capacites = json::object()) {
    d.Ecrit("p.prj", "[Sources]\np.asm\n[Binaire]\np.bin\n");
    d.Ecrit("p.asm", SourceDouble);
    d.Ecrit("double.essais", EssaisDouble);
    // Links in the temporary path are resolved, so that the URIs built here can be compared with
    // those the server sends back.
    racine = fs::canonical(d.Chemin()).string();
    client.Requete("initialize",
                   {{"processId", nullptr}, {"rootUri", Uri(racine)}, {"capabilities", capacites}});
    client.Notifie("initialized", json::object());
  }
  std::string UriDe(const std::string& nom) const { return Uri(racine + "/" + nom); }
  // Opens at version 1, so the first Change of a file takes version 2. The text given stands for
  // the editor's buffer and may differ from the disk.
  void Ouvre(const std::string& nom, const std::string& texte) {
    client.Notifie("textDocument/didOpen",
                   {{"textDocument", {{"uri", UriDe(nom)}, {"languageId", "korvasm-essais"},
                                      {"version", 1}, {"text", texte}}}});
  }
  // A content change without a range replaces the whole text, even though the server also accepts
  // incremental edits.
  void Change(const std::string& nom, int version, const std::string& texte) {
    client.Notifie("textDocument/didChange",
                   {{"textDocument", {{"uri", UriDe(nom)}, {"version", version}}},
                    {"contentChanges", json::array({{{"text", texte}}})}});
  }
  json Lentilles(const std::string& nom) {
    json r = client.Requete("textDocument/codeLens", {{"textDocument", {{"uri", UriDe(nom)}}}});
    EXPECT_TRUE(r["result"].is_array()) << r.dump();
    return r["result"];
  }
  // The arguments are the test file's URI and the 0-based line where the case starts, the same
  // pair that a lens carries.
  json Lance(const json& arguments) {
    return client.Requete("workspace/executeCommand",
                          {{"command", "korvasm.lancerEssai"}, {"arguments", arguments}});
  }
  // Waits for a message to the user that begins with the given text. Replies have no method, so
  // the empty default keeps them from matching.
  std::optional<json> Annonce(const std::string& debut) {
    return client.Attend([&](const json& m) {
      return m.value("method", "") == "window/showMessage" &&
             m["params"]["message"].get<std::string>().starts_with(debut);
    });
  }

  // Declared before the client and so destroyed after it: the folder outlives the session that
  // uses it.
  DossierTemp d;
  std::string racine;
  ClientLsp client;
};

TEST_F(LspEssais, UnCasIncomprisEstDiagnostiqueASaLigneAvecLeTexteNonEnregistre) {
  Demarre();
  // On disk the file is right; the unsaved text is not.
  struct Cas {
    std::string Texte;
    int Ligne;  // 0-based
    // A fragment to be found anywhere in the message.
    std::string Message;
  } cas[] = {
      {"[un]\nAppel = INCONNU\n", 1, "ligne 2 :"},
      {"[un]\nAppel = DOUBLE\nRegistres A\n", 2, "ligne sans « = »"},
      {"Appel = DOUBLE\n", 0, "ligne avant le premier cas"},
      {"; rien\n", 0, "aucun cas"},
  };
  Ouvre("double.essais", cas[0].Texte);
  int version = 1;
  for (const Cas& c : cas) {
    // The first case was already sent by the opening, so changes start with the second. The
    // versions run 1 to 4 over the cases and leave 5 for the correction after the loop.
    if (version > 1) Change("double.essais", version, c.Texte);
    ++version;
    auto diagnostics = client.Diagnostics(UriDe("double.essais"));
    ASSERT_TRUE(diagnostics) << c.Texte;
    // One diagnostic per text: reading problems are not piled up.
    ASSERT_EQ(diagnostics->size(), 1u) << diagnostics->dump();
    const json& premier = (*diagnostics)[0];
    EXPECT_EQ(premier["range"]["start"]["line"], c.Ligne) << c.Texte;
    // Severity 1 is an error in the protocol.
    EXPECT_EQ(premier["severity"], 1);
    EXPECT_NE(premier["message"].get<std::string>().find(c.Message), std::string::npos) << premier.dump();
    EXPECT_TRUE(premier["message"].get<std::string>().starts_with("Fichier double.essais, ligne "));
  }
  Change("double.essais", version, EssaisDouble);
  auto effaces = client.Diagnostics(UriDe("double.essais"));
  ASSERT_TRUE(effaces);
  // The protocol clears old diagnostics by publishing an empty list, so a publication is awaited,
  // not silence.
  EXPECT_TRUE(effaces->empty()) << effaces->dump();
}

TEST_F(LspEssais, UnNomDuProgrammeChangeRendLeFichierDEssaisIncompris) {
  Demarre();
  Ouvre("double.essais", EssaisDouble);
  Ouvre("p.asm", SourceDouble);
  // The routine renamed in the unsaved source: the test file no longer
  // reads, until the name comes back.
  Change("p.asm", 2, "\tORG\t100H\nFOIS2\tADD\tA\n\tRET\n");
  auto diagnostics = client.Diagnostics(UriDe("double.essais"));
  ASSERT_TRUE(diagnostics);
  ASSERT_EQ(diagnostics->size(), 1u);
  EXPECT_EQ((*diagnostics)[0]["range"]["start"]["line"], 2);
  // The test file itself is untouched; restoring the source alone must make the server read it
  // again.
  Change("p.asm", 3, SourceDouble);
  diagnostics = client.Diagnostics(UriDe("double.essais"));
  ASSERT_TRUE(diagnostics);
  EXPECT_TRUE(diagnostics->empty());
}

TEST_F(LspEssais, UnSimQuiNommeDAutresEssaisRetireLeFichierDuProjet) {
  Demarre();
  Ouvre("double.essais", EssaisDouble);
  // The settings are written to disk, as this file is not open in the editor; the notification
  // below, type 1 for a created file, tells the server to look. Since the list names another file,
  // double.essais loses its project.
  d.Ecrit("p.sim", "[Essais]\nautre.essais\n");
  client.Notifie("workspace/didChangeWatchedFiles",
                 {{"changes", json::array({{{"uri", UriDe("p.sim")}, {"type", 1}}})}});
  auto diagnostics = client.Diagnostics(UriDe("double.essais"));
  ASSERT_TRUE(diagnostics);
  ASSERT_EQ(diagnostics->size(), 1u);
  EXPECT_TRUE((*diagnostics)[0]["message"].get<std::string>().starts_with("Aucun projet")) << diagnostics->dump();
  // The settings file is no source: it is never assembled alone.
  EXPECT_FALSE(client.Diagnostics(UriDe("p.sim"), std::chrono::milliseconds(300)));
}

TEST_F(LspEssais, LaLentilleLanceLeCasEtMontreSonResultat) {
  // Declares that this client can be asked to refresh its lenses; the test without this capability
  // expects no such request.
  Demarre({{"workspace", {{"codeLens", {{"refreshSupport", true}}}}}});
  Ouvre("double.essais", EssaisDouble);
  json lentilles = Lentilles("double.essais");
  ASSERT_EQ(lentilles.size(), 2u) << lentilles.dump();
  const int lignes[] = {1, 5};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lentilles[i]["range"]["start"]["line"], lignes[i]);
    EXPECT_EQ(lentilles[i]["command"]["title"], "Lancer");
    EXPECT_EQ(lentilles[i]["command"]["command"], "korvasm.lancerEssai");
  }

  // The lens's own arguments are sent back unchanged, as an editor does on a click.
  json r = Lance(lentilles[0]["command"]["arguments"]);
  ASSERT_TRUE(r.contains("result")) << r.dump();
  EXPECT_EQ(r["result"]["reussi"], true) << r.dump();
  // Kept to check that the lens title shows the same count later.
  const auto etats = r["result"]["etats"].get<std::uint64_t>();
  EXPECT_GT(etats, 0u);
  auto ok = Annonce("OK  double 2 (");
  ASSERT_TRUE(ok);
  // Type 3 is an information message; the failure below is shown with type 1, an error.
  EXPECT_EQ((*ok)["params"]["type"], 3);
  // The refresh is a request from the server, not a notification, so it must have an id, and the
  // client owes it the reply sent below.
  auto rafraichit = client.Attend([](const json& m) {
    return m.value("method", "") == "workspace/codeLens/refresh" && m.contains("id");
  });
  ASSERT_TRUE(rafraichit);
  client.Envoie({{"jsonrpc", "2.0"}, {"id", (*rafraichit)["id"]}, {"result", nullptr}});

  r = Lance(lentilles[1]["command"]["arguments"]);
  // A failing case is a normal result with reussi false, not a protocol error.
  EXPECT_EQ(r["result"]["reussi"], false) << r.dump();
  auto echec = Annonce("ÉCHEC double faux : A attendu");
  ASSERT_TRUE(echec);
  EXPECT_EQ((*echec)["params"]["type"], 1);

  // The results show up only when the lenses are asked for again; that is what the refresh invites
  // the client to do.
  lentilles = Lentilles("double.essais");
  ASSERT_EQ(lentilles.size(), 2u);
  EXPECT_EQ(lentilles[0]["command"]["title"], "OK (" + std::to_string(etats) + " états T)");
  const std::string titre = lentilles[1]["command"]["title"];
  // The register was given 3, so 6 is obtained where 7 is expected, each shown in hexadecimal and
  // decimal.
  EXPECT_TRUE(titre.starts_with("ÉCHEC : A attendu 07H (7), obtenu 06H (6)")) << titre;

  // A change makes the results stale: the lenses say « Lancer » again.
  Change("double.essais", 2, std::string(EssaisDouble) + "\n");
  lentilles = Lentilles("double.essais");
  ASSERT_EQ(lentilles.size(), 2u);
  // One added newline is enough to drop the results, even though no case has changed.
  EXPECT_EQ(lentilles[0]["command"]["title"], "Lancer");
}

TEST_F(LspEssais, SansLaCapaciteLeServeurNeDemandePasDeRafraichir) {
  Demarre();
  Ouvre("double.essais", EssaisDouble);
  json r = Lance(json::array({UriDe("double.essais"), 1}));
  EXPECT_EQ(r["result"]["reussi"], true) << r.dump();
  // Absence can only be checked over a limited wait, here 300 ms.
  EXPECT_FALSE(client.Attend(
      [](const json& m) { return m.value("method", "") == "workspace/codeLens/refresh"; },
      std::chrono::milliseconds(300)));
}

TEST_F(LspEssais, CommandesEtArgumentsRefuses) {
  Demarre();
  Ouvre("double.essais", EssaisDouble);
  // In turn: no argument, no line, a number for the URI, a file that is not a test file, a URI
  // that is no file, a negative line, two lines far too large, and a fractional one. The two
  // maxima must be refused and not wrap round to some valid line when converted.
  const json mauvais[] = {
      json::array(), json::array({UriDe("double.essais")}), json::array({1, 1}),
      json::array({UriDe("p.asm"), 1}), json::array({"http://ailleurs/x.essais", 1}),
      json::array({UriDe("double.essais"), -1}), json::array({UriDe("double.essais"), INT64_MAX}),
      json::array({UriDe("double.essais"), UINT64_MAX}), json::array({UriDe("double.essais"), 1.5}),
  };
  for (const json& arguments : mauvais) {
    json r = Lance(arguments);
    ASSERT_TRUE(r.contains("error")) << arguments.dump() << r.dump();
    EXPECT_EQ(r["error"]["code"], -32602);
  }
  // An unknown command gets the same code as bad arguments.
  json r = client.Requete("workspace/executeCommand", {{"command", "korvasm.inconnue"}});
  EXPECT_EQ(r["error"]["code"], -32602) << r.dump();
  // A line where no case starts: refused, said to the user.
  r = Lance(json::array({UriDe("double.essais"), 3}));
  EXPECT_EQ(r["result"]["reussi"], false) << r.dump();
  EXPECT_TRUE(Annonce("Aucun cas à la ligne 4 de double.essais"));
}

TEST_F(LspEssais, UnProjetAvecDesErreursNeLancePasLeCas) {
  Demarre();
  Ouvre("double.essais", EssaisDouble);
  Ouvre("p.asm", SourceDouble);
  // The instruction lacks its operand, in the unsaved text only; the copy on disk still assembles.
  Change("p.asm", 2, std::string(SourceDouble) + "\tMVI\tA,\n");
  // Waiting for the diagnostics makes sure the server has taken in the change before the case is
  // launched.
  ASSERT_TRUE(client.Diagnostics(UriDe("p.asm")));
  json r = Lance(json::array({UriDe("double.essais"), 1}));
  EXPECT_EQ(r["result"]["reussi"], false) << r.dump();
  EXPECT_TRUE(Annonce("Le projet p.prj a des erreurs : rien à exécuter"));
}

TEST(LspEssaisProjet, LeProjetEstCeluiDontLeSimNommeLeFichier) {
  DossierTemp d;
  d.Ecrit("prj/p.prj", "[Sources]\np.asm\n[Binaire]\np.bin\n");
  d.Ecrit("prj/p.asm", SourceDouble);
  // The path is relative to the folder of the settings file, so it leads out of prj and into
  // essais. The project in autre is there as a wrong choice: it has no DOUBLE.
  d.Ecrit("prj/p.sim", "[Essais]\n../essais/double.essais\n");
  d.Ecrit("autre/a.prj", "[Sources]\na.asm\n[Binaire]\na.bin\n");
  d.Ecrit("autre/a.asm", "\tNOP\n");
  d.Ecrit("essais/double.essais", EssaisDouble);
  d.Ecrit("seul/seul.essais", EssaisDouble);
  const std::string racine = fs::canonical(d.Chemin()).string();
  ClientLsp client;
  client.Initialise(racine);
  const auto ouvre = [&](const std::string& nom) {
    client.Notifie("textDocument/didOpen",
                   {{"textDocument", {{"uri", Uri(racine + "/" + nom)}, {"languageId", "korvasm-essais"},
                                      {"version", 1}, {"text", EssaisDouble}}}});
  };
  ouvre("essais/double.essais");
  ouvre("seul/seul.essais");
  // A test file of no project: said once, at its first line.
  auto seul = client.Diagnostics(Uri(racine + "/seul/seul.essais"));
  ASSERT_TRUE(seul);
  ASSERT_EQ(seul->size(), 1u);
  // Severity 2 is a warning: the file itself has not been found wrong.
  EXPECT_EQ((*seul)[0]["severity"], 2);
  EXPECT_TRUE((*seul)[0]["message"].get<std::string>().starts_with("Aucun projet pour ce fichier d'essais"));
  json r = client.Requete("workspace/executeCommand",
                          {{"command", "korvasm.lancerEssai"},
                           {"arguments", json::array({Uri(racine + "/essais/double.essais"), 1})}});
  // Success shows that the project was reached through its settings, since the test file's own
  // folder holds none.
  EXPECT_EQ(r["result"]["reussi"], true) << r.dump();
  json lentilles = client.Requete("textDocument/codeLens",
                                  {{"textDocument", {{"uri", Uri(racine + "/seul/seul.essais")}}}});
  // An empty list, not null and not an error, for a file that cannot be run.
  EXPECT_EQ(lentilles["result"], json::array());
}

TEST(LspEssaisProjet, SansDossierDEspaceLeProjetEstCeluiDuDossier) {
  DossierTemp d;
  d.Ecrit("p.prj", "[Sources]\np.asm\n[Binaire]\np.bin\n");
  d.Ecrit("p.asm", SourceDouble);
  d.Ecrit("double.essais", EssaisDouble);
  const std::string racine = fs::canonical(d.Chemin()).string();
  ClientLsp client;
  // A null root is what an editor sends when a single file is opened without a folder.
  client.Requete("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
  client.Notifie("initialized", json::object());
  const std::string uri = Uri(racine + "/double.essais");
  client.Notifie("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "korvasm-essais"}, {"version", 1},
                                    {"text", "[un]\nAppel = DOUBLE\nAttendu = A=0\nInconnue = 1\n"}}}});
  auto diagnostics = client.Diagnostics(uri);
  ASSERT_TRUE(diagnostics);
  ASSERT_EQ(diagnostics->size(), 1u);
  // The reader's own complaint, at its line: the project was found.
  EXPECT_EQ((*diagnostics)[0]["range"]["start"]["line"], 3) << diagnostics->dump();
  EXPECT_EQ((*diagnostics)[0]["severity"], 1);
}

TEST(LspDossiers, UnDossierAjoutePuisRetireDeLEspace) {
  DossierTemp d;
  d.Ecrit("a/a.prj", "[Sources]\na.asm\n[Binaire]\na.bin\n");
  d.Ecrit("a/a.asm", "\tNOP\n");
  d.Ecrit("b/b.prj", "[Sources]\nb.asm\n[Binaire]\nb.bin\n");
  // The label B gives the symbol search something to find, and the missing operand gives exactly
  // one diagnostic.
  d.Ecrit("b/b.asm", "B\tMVI\tA,\n");
  const std::string racine = fs::canonical(d.Chemin()).string();
  ClientLsp client;
  client.Initialise(racine + "/a");
  const std::string b = Uri(racine + "/b/b.asm");
  // Builds the event with the folder in the list that was asked for and the other list empty.
  const auto change = [&](const char* genre) {
    const json dossiers = json::array({{{"uri", Uri(racine + "/b")}, {"name", "b"}}});
    client.Notifie("workspace/didChangeWorkspaceFolders",
                   {{"event", {{"added", std::string(genre) == "added" ? dossiers : json::array()},
                               {"removed", std::string(genre) == "removed" ? dossiers : json::array()}}}});
  };
  // Counts exact matches, since a symbol query may also return names that merely resemble it.
  const auto symboles = [&] {
    json r = client.Requete("workspace/symbol", {{"query", "B"}});
    int n = 0;
    for (const json& s : r["result"]) n += s["name"] == "B";
    return n;
  };
  EXPECT_EQ(symboles(), 0);
  change("added");
  auto diagnostics = client.Diagnostics(b);
  ASSERT_TRUE(diagnostics);
  EXPECT_EQ(diagnostics->size(), 1u) << diagnostics->dump();
  EXPECT_EQ(symboles(), 1);
  change("removed");
  // Removing the folder must publish an empty list, otherwise the editor would keep showing errors
  // of a project no longer served.
  diagnostics = client.Diagnostics(b);
  ASSERT_TRUE(diagnostics);
  EXPECT_TRUE(diagnostics->empty()) << diagnostics->dump();
  EXPECT_EQ(symboles(), 0);
}

TEST(LspEspaceOptions, UnProjetNommeParProjetAuSingulier) {
  DossierTemp d;
  d.Ecrit("a.prj", "[Sources]\na.asm\n[Binaire]\na.bin\n");
  // Both programs have the same error, so a.asm would get a diagnostic if its project were loaded
  // as well.
  d.Ecrit("a.asm", "\tMVI\tA,\n");
  d.Ecrit("b.prj", "[Sources]\nb.asm\n[Binaire]\nb.bin\n");
  d.Ecrit("b.asm", "\tMVI\tA,\n");
  const std::string racine = fs::canonical(d.Chemin()).string();
  ClientLsp client;
  // One absolute path, as the VS Code extension sends it.
  client.Initialise(racine, {{"projet", racine + "/b.prj"}});
  auto b = client.Diagnostics(Uri(racine + "/b.asm"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size(), 1u);
  // Nothing may arrive for the project that was not named, within the 300 ms allowed.
  EXPECT_FALSE(client.Diagnostics(Uri(racine + "/a.asm"), std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace korv::test

namespace korv::test {
namespace {

// A diagnostic covers the token the message names when the line shows it:
// an unknown name (as a whole word, outside the comment), an unknown
// instruction; the whole line otherwise.
TEST(LspDiagnostics, ColonnesDuJetonQuandLaLigneLesDit) {
  struct Cas {
    std::string Ligne;
    std::string Message;
    // The end is exclusive: in the first case NULLE covers 5 to 9, so 10. In the second, NULLES
    // must not match. In the third, é counts as one unit, so nulle starts at 8 and not at byte 9,
    // and is found despite its lower case. The last message names no token, so the range is the
    // whole line, 0 to 7.
    int Debut, Fin;  // UTF-16 columns
  } cas[] = {
      {"\tJMP\tNULLE\t; NULLE", "Variable NULLE inconnue", 5, 10},
      {"\tDB\tNULLES,NULLE ; NULLE", "Variable NULLE inconnue", 11, 16},
      {"\tDB\t'é',nulle", "Variable NULLE inconnue", 8, 13},
      {"\tFOO\tA", "Instruction inconnue", 1, 4},
      {"\tMVI\tA,", "Expression incomplète ou manquante", 0, 7},
  };
  DossierTemp d;
  const std::string racine = fs::canonical(d.Chemin()).string();
  ClientLsp client;
  client.Initialise(racine);
  int version = 1;
  const std::string uri = Uri(racine + "/seul.asm");
  client.Notifie("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "korvasm"}, {"version", 1}, {"text", "\tNOP\n"}}}});
  for (const Cas& c : cas) {
    client.Notifie("textDocument/didChange",
                   {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                    {"contentChanges", json::array({{{"text", "\tNOP\n" + c.Ligne + "\n"}}})}});
    auto diagnostics = client.Diagnostics(uri);
    ASSERT_TRUE(diagnostics) << c.Ligne;
    // Other diagnostics may accompany the expected one, so it is searched for by its exact
    // message.
    const auto d = std::find_if(diagnostics->begin(), diagnostics->end(),
                                [&](const json& x) { return x["message"] == c.Message; });
    ASSERT_NE(d, diagnostics->end()) << c.Ligne << " " << diagnostics->dump();
    const json& plage = (*d)["range"];
    EXPECT_EQ(plage["start"]["line"], 1) << c.Ligne;
    EXPECT_EQ(plage["start"]["character"], c.Debut) << c.Ligne << " " << plage.dump();
    EXPECT_EQ(plage["end"]["character"], c.Fin) << c.Ligne << " " << plage.dump();
  }
}

}  // namespace
}  // namespace korv::test
