// The server over the example project, through pipes: live diagnostics of
// unsaved texts, navigation across modules and included files, symbols,
// completion and folding, several projects and a lone file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client_test.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, line endings included, so the text sent to the
// server is the text of the file. A file that cannot be opened gives an empty string, without an
// error.
std::string LitFichier(const fs::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// Line and column both start at 0, as the protocol counts them. The object holds what a position
// request needs; the rename tests add their newName member to it.
json Position(const std::string& uri, int ligne, int colonne) {
  return {{"textDocument", {{"uri", uri}}}, {"position", {{"line", ligne}, {"character", colonne}}}};
}

// The example copied in a scratch folder, the server started on it and
// horloge.asm opened.
class LspExemple : public ::testing::Test {
 protected:
  // The copy comes first: the server starts on a folder that already holds the project, and UriDe
  // needs its file to exist. Each test gets its own copy and may change it freely.
  void SetUp() override {
    fs::copy(KORVASM_EXEMPLE, dossier.Chemin(), fs::copy_options::recursive);
    client.Initialise(dossier.Chemin().string());
    Ouvre("horloge.asm");
  }
  // canonical throws when the file does not exist, so nom must name a file already in the folder.
  // It also resolves links, which gives each file a single spelling: the tests compare uris as
  // plain strings.
  std::string Chemin(const std::string& nom) const { return fs::canonical(dossier / nom).string(); }
  std::string UriDe(const std::string& nom) const { return Uri(Chemin(nom)); }
  // Sends the text on disk as version 1, so the first Remplace on a file passes version 2.
  std::string Ouvre(const std::string& nom) {
    const std::string texte = LitFichier(Chemin(nom));
    client.Notifie("textDocument/didOpen",
                   {{"textDocument",
                     {{"uri", UriDe(nom)}, {"languageId", "korvasm"}, {"version", 1}, {"text", texte}}}});
    return texte;
  }
  // Replaces the columns debut to fin, fin excluded, of one line in the server's open text; debut
  // equal to fin inserts. The file on disk is not touched, so LigneDe and ColonneDe go on
  // answering for the text before the change.
  void Remplace(const std::string& nom, int version, int ligne, int debut, int fin,
                const std::string& texte) {
    client.Notifie("textDocument/didChange",
                   {{"textDocument", {{"uri", UriDe(nom)}, {"version", version}}},
                    {"contentChanges",
                     json::array({{{"range",
                                    {{"start", {{"line", ligne}, {"character", debut}}},
                                     {"end", {{"line", ligne}, {"character", fin}}}}},
                                   {"text", texte}}})}});
  }
  // The line (0-based) of the first line of a file holding a text.
  int LigneDe(const std::string& nom, const std::string& texte) const {
    // Reads the disk and not the open text. The first match wins, so the text searched for must be
    // precise enough to pick one line, often by holding the tab between two fields.
    std::istringstream lignes(LitFichier(Chemin(nom)));
    int n = 0;
    for (std::string l; std::getline(lignes, l); ++n)
      if (l.find(texte) != std::string::npos) return n;
    // The failure is recorded but does not stop the test, which goes on with -1 as its line.
    ADD_FAILURE() << texte << " absent de " << nom;
    return -1;
  }
  // The column (0-based) of a text in a line (0-based) of a file.
  int ColonneDe(const std::string& nom, int ligne, const std::string& texte) const {
    std::istringstream lignes(LitFichier(Chemin(nom)));
    std::string l;
    // Reads ligne + 1 lines, so that l ends on the wanted one: for ligne 0 the loop runs once.
    for (int n = 0; n <= ligne; ++n) std::getline(lignes, l);
    // The column is a count of bytes, equal to the protocol's column as long as only ASCII comes
    // before the text. A text that is not in the line gives -1.
    return static_cast<int>(l.find(texte));
  }
  json Resultat(const std::string& methode, const json& params) {
    json r = client.Requete(methode, params);
    // An error reply fails the test here with the whole reply printed. The caller then receives
    // null, since indexing a missing member of a mutable json object creates it as null.
    EXPECT_TRUE(r.contains("result")) << r.dump();
    return r["result"];
  }

  // Members are destroyed in reverse order, so the client goes before the folder its server works
  // in. Keep this order.
  DossierTemp dossier;
  ClientLsp client;
};

// Breaks a line in the open text only, then repairs it, and checks that the diagnostics follow the
// edits while the disk stays as it was.
TEST_F(LspExemple, UneErreurNonEnregistreeEstSignaleePuisEffaceeSansRienEcrire) {
  const fs::path sortie = dossier.Chemin() / "sortie";
  // The copied example may bring files in its output folder. Starting from an empty one gives the
  // last check its meaning: whatever is found there was written during the test.
  fs::remove_all(sortie);
  fs::create_directory(sortie);
  const int ligne = LigneDe("horloge.asm", "MVI\tB,8");
  // The line is a tab followed by MVI, a tab and B,8: the seven characters from column 1 to 7,
  // hence the excluded end 8. The new text drops the operand's last character and leaves a line of
  // 7 characters.
  Remplace("horloge.asm", 2, ligne, 1, 8, "MVI\tB,");
  auto diagnostics = client.Diagnostics(UriDe("horloge.asm"));
  // The result may hold nothing when no diagnostics arrive, so it is checked before it is
  // dereferenced.
  ASSERT_TRUE(diagnostics);
  ASSERT_EQ(diagnostics->size(), 1u) << diagnostics->dump();
  const json& d = (*diagnostics)[0];
  EXPECT_EQ(d["severity"], 1);
  // The range covers the whole line and not the faulty operand alone: from column 0 to 7, the
  // length of the shortened line. Severity 1 is the protocol's Error.
  EXPECT_EQ(d["range"]["start"]["line"], ligne);
  EXPECT_EQ(d["range"]["start"]["character"], 0);
  EXPECT_EQ(d["range"]["end"]["character"], 7);
  EXPECT_EQ(d["source"], "korvasm");
  EXPECT_FALSE(d["message"].get<std::string>().empty());
  // The end is now 7, since the first edit made the line one character shorter.
  Remplace("horloge.asm", 3, ligne, 1, 7, "MVI\tB,8");
  diagnostics = client.Diagnostics(UriDe("horloge.asm"));
  ASSERT_TRUE(diagnostics);
  // An empty list has to be sent, not just silence: an editor keeps showing the old diagnostics
  // until a new list replaces them.
  EXPECT_TRUE(diagnostics->empty());
  // The file on disk is unchanged and no output was written.
  EXPECT_NE(LitFichier(Chemin("horloge.asm")).find("MVI\tB,8"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(sortie));
}

TEST_F(LspExemple, UneErreurDansUneMacroPorteLaLigneDuCorps) {
  const int corps = LigneDe("horloge.asm", "LXI\tH,&TEXTE");
  // Q is not a register, so the body's line is wrong wherever the macro is expanded. The replaced
  // text has 12 characters, from column 1 to 12, and the new one is as long.
  Remplace("horloge.asm", 2, corps, 1, 13, "LXI\tQ,&TEXTE");
  auto diagnostics = client.Diagnostics(UriDe("horloge.asm"));
  ASSERT_TRUE(diagnostics);
  ASSERT_FALSE(diagnostics->empty());
  const int appel = LigneDe("horloge.asm", "ECRIS\tTITRE");
  bool trouve = false;
  // Other diagnostics may come with this one, so only those on the calling line are examined. The
  // flag makes the test fail if none is there, when the loop would otherwise check nothing.
  for (const json& d : *diagnostics) {
    if (d["range"]["start"]["line"] != appel) continue;
    trouve = true;
    ASSERT_TRUE(d.contains("relatedInformation")) << d.dump();
    // The main range is on the call, and the related location leads to the line of the body that
    // is really at fault.
    const json& lieu = d["relatedInformation"][0]["location"];
    EXPECT_EQ(lieu["uri"], UriDe("horloge.asm"));
    EXPECT_EQ(lieu["range"]["start"]["line"], corps);
    EXPECT_EQ(d["relatedInformation"][0]["message"], "Ligne du corps de la macro ECRIS");
  }
  EXPECT_TRUE(trouve) << diagnostics->dump();
}

TEST_F(LspExemple, DefinitionDansUnAutreModuleEtDansUnFichierInclus) {
  const int appel = LigneDe("horloge.asm", "CALL\tATTENDS");
  // Two columns into the name: the cursor may be anywhere on a name, not just at its start.
  const json d = Resultat("textDocument/definition", Position(UriDe("horloge.asm"), appel, ColonneDe("horloge.asm", appel, "ATTENDS") + 2));
  ASSERT_TRUE(d.is_object()) << appel;
  EXPECT_EQ(d["uri"], UriDe("modules/temps.asm"));
  // The tab and MVI pick the line that defines the label, not one that mentions it. The range is
  // the label alone, 7 characters from column 0.
  EXPECT_EQ(d["range"]["start"]["line"], LigneDe("modules/temps.asm", "ATTENDS\tMVI"));
  EXPECT_EQ(d["range"]["start"]["character"], 0);
  EXPECT_EQ(d["range"]["end"]["character"], 7);
  const int include = LigneDe("horloge.asm", "INCLUDE\tkorvel");
  // With one tab before it, INCLUDE takes columns 1 to 7 and the file name starts at 9, so column
  // 10 is inside the operand.
  const json i = Resultat("textDocument/definition", Position(UriDe("horloge.asm"), include, 10));
  ASSERT_TRUE(i.is_object()) << include;
  EXPECT_EQ(i["uri"], UriDe("inclus/korvel.inc"));
  const int use = LigneDe("horloge.asm", "USE\ttemps");
  // Here USE takes columns 1 to 3 and the module's name starts at 5. The definition of a module is
  // its file.
  const json u = Resultat("textDocument/definition", Position(UriDe("horloge.asm"), use, 6));
  EXPECT_EQ(u["uri"], UriDe("modules/temps.asm"));
  // A comment has none.
  EXPECT_TRUE(Resultat("textDocument/definition", Position(UriDe("horloge.asm"), 0, 4)).is_null());
}

TEST_F(LspExemple, ReferencesAvecEtSansDeclaration) {
  const int appel = LigneDe("horloge.asm", "CALL\tAFFICHE");
  // Column 7 is the second letter of AFFICHE: a tab, CALL in columns 1 to 4, a tab, then the name
  // from column 6. The two requests differ only by includeDeclaration.
  json avec = Resultat("textDocument/references",
                       {{"textDocument", {{"uri", UriDe("horloge.asm")}}},
                        {"position", {{"line", appel}, {"character", 7}}},
                        {"context", {{"includeDeclaration", true}}}});
  json sans = Resultat("textDocument/references",
                       {{"textDocument", {{"uri", UriDe("horloge.asm")}}},
                        {"position", {{"line", appel}, {"character", 7}}},
                        {"context", {{"includeDeclaration", false}}}});
  std::set<std::string> fichiers;
  for (const json& l : avec) fichiers.insert(l["uri"]);
  EXPECT_TRUE(fichiers.count(UriDe("affiche.asm"))) << avec.dump();
  EXPECT_TRUE(fichiers.count(UriDe("horloge.asm"))) << avec.dump();
  // Without the declaration the list must be strictly shorter, which shows that the option has an
  // effect.
  EXPECT_GT(avec.size(), sans.size());
  // The definition is left out, the uses in both files kept.
  const int definition = LigneDe("affiche.asm", "AFFICHE\tMOV");
  for (const json& l : sans)
    EXPECT_FALSE(l["uri"] == UriDe("affiche.asm") && l["range"]["start"]["line"] == definition);
  // Any place left in affiche.asm sets the flag. It guards against leaving out the whole file that
  // holds the definition instead of the definition alone.
  bool jmp = false;
  for (const json& l : sans) jmp |= l["uri"] == UriDe("affiche.asm");
  EXPECT_TRUE(jmp) << sans.dump();
}

TEST_F(LspExemple, SurvolDUnNomEtDUneInstruction) {
  const int appel = LigneDe("horloge.asm", "CALL\tAVANCE");
  // Column 6 is the first letter of the operand, so the hover describes the name and not the
  // instruction CALL.
  const json nom = Resultat("textDocument/hover", Position(UriDe("horloge.asm"), appel, 6));
  const std::string texte = nom["contents"]["value"];
  EXPECT_EQ(nom["contents"]["kind"], "markdown");
  EXPECT_NE(texte.find("**AVANCE** : étiquette"), std::string::npos) << texte;
  EXPECT_NE(texte.find("Valeur : `"), std::string::npos) << texte;
  EXPECT_NE(texte.find("Définition : horloge.asm:"), std::string::npos) << texte;
  const int mvi = LigneDe("horloge.asm", "MVI\tB,8");
  // Column 2 falls inside MVI, which asks for the instruction's card. MVI B is opcode 06 and its
  // operand 8 the second byte, hence 06 08.
  const json instruction = Resultat("textDocument/hover", Position(UriDe("horloge.asm"), mvi, 2));
  const std::string fiche = instruction["contents"]["value"];
  EXPECT_NE(fiche.find("Octets de la ligne : `06 08`"), std::string::npos) << fiche;
  EXPECT_NE(fiche.find("Longueur : 2 octets"), std::string::npos) << fiche;
  EXPECT_NE(fiche.find("États T : 7"), std::string::npos) << fiche;
}

TEST_F(LspExemple, PlanDuFichierHierarchiqueEtSymbolesDeLEspace) {
  const json plan = Resultat("textDocument/documentSymbol", {{"textDocument", {{"uri", UriDe("horloge.asm")}}}});
  // Indexed by name so that the checks do not depend on the order of the outline.
  std::map<std::string, json> parNom;
  for (const json& s : plan) parNom[s["name"]] = s;
  // Checked before the lookups below, because operator[] on the map would add a null entry for a
  // missing name and hide the cause.
  ASSERT_TRUE(parNom.count("ECRIS") && parNom.count("MOMENT") && parNom.count("DEBUT")) << plan.dump();
  // Numbers of the protocol's SymbolKind: 6 is Method, used for a macro, and 23 is Struct.
  EXPECT_EQ(parNom["ECRIS"]["kind"], 6);
  EXPECT_EQ(parNom["MOMENT"]["kind"], 23);
  std::vector<std::string> champs;
  for (const json& c : parNom["MOMENT"]["children"]) champs.push_back(c["name"]);
  // The comparison is on vectors, so the fields must be nested under their structure and come in
  // this order.
  EXPECT_EQ(champs, (std::vector<std::string>{"H", "M", "S"}));
  // The query is the beginning of a name defined in a module that the test never opens: the search
  // covers the project and not just the open files.
  const json tous = Resultat("workspace/symbol", {{"query", "ATT"}});
  ASSERT_FALSE(tous.empty());
  bool attends = false;
  for (const json& s : tous)
    if (s["name"] == "ATTENDS") attends = s["location"]["uri"] == UriDe("modules/temps.asm");
  EXPECT_TRUE(attends) << tous.dump();
}

TEST_F(LspExemple, SurlignageDesUsagesDansLeFichier) {
  const int def = LigneDe("horloge.asm", "COPIE\tLDAX");
  const json marques = Resultat("textDocument/documentHighlight", Position(UriDe("horloge.asm"), def, 2));
  ASSERT_EQ(marques.size(), 2u) << marques.dump();
  // Protocol kinds: 3 is a write, used for the definition, and 2 a read, used for the jump. The
  // definition is expected first, as in the text.
  EXPECT_EQ(marques[0]["kind"], 3);
  EXPECT_EQ(marques[1]["kind"], 2);
  EXPECT_EQ(marques[1]["range"]["start"]["line"], LigneDe("horloge.asm", "JNZ\tCOPIE"));
  // A tab, JNZ in columns 1 to 3 and another tab put the operand at column 5.
  EXPECT_EQ(marques[1]["range"]["start"]["character"], 5);
}

TEST_F(LspExemple, CompletionDesMnemoniquesNomsEtParametres) {
  // This call stands in the body of the macro ECRIS, which is why the parameter &TEXTE is expected
  // among the proposals.
  const int corps = LigneDe("horloge.asm", "CALL\tAFFICHE");
  const json liste = Resultat("textDocument/completion", Position(UriDe("horloge.asm"), corps, 1));
  std::set<std::string> etiquettes;
  for (const json& e : liste) etiquettes.insert(e["label"]);
  // One sample of each source: instructions, directives, a register, a label of this file, a label
  // of another module and a macro parameter.
  for (const char* attendu : {"MOV", "LXI", "EQU", "MACRO", "PSW", "AVANCE", "ATTENDS", "&TEXTE"})
    EXPECT_TRUE(etiquettes.count(attendu)) << attendu;
  // Outside the body, no parameter.
  const json dehors = Resultat("textDocument/completion", Position(UriDe("horloge.asm"), corps + 2, 1));
  for (const json& e : dehors) EXPECT_NE(e["label"], "&TEXTE");
}

TEST_F(LspExemple, ReplisDesBlocsEtDesCommentaires) {
  const json replis = Resultat("textDocument/foldingRange", {{"textDocument", {{"uri", UriDe("horloge.asm")}}}});
  // A set of pairs, first and last line both included, so that the order of the folds does not
  // matter.
  std::set<std::pair<int, int>> blocs;
  for (const json& r : replis) blocs.emplace(r["startLine"], r["endLine"]);
  EXPECT_TRUE(blocs.count({0, 1})) << replis.dump();
  const int macro = LigneDe("horloge.asm", "ECRIS\tMACRO");
  // The fold runs from the line that names the macro to the one three lines below it.
  EXPECT_TRUE(blocs.count({macro, macro + 3})) << replis.dump();
  const int structure = LigneDe("horloge.asm", "MOMENT\tSTRUCT");
  // LigneDe gives the first ENDS of the file, so this holds as long as MOMENT is its first
  // structure.
  EXPECT_TRUE(blocs.count({structure, LigneDe("horloge.asm", "\tENDS")})) << replis.dump();
}

// Three cases side by side: a project with a module, a second project with an error, and a file
// that no project lists. Each must be assembled on its own terms.
TEST(LspEspace, DeuxProjetsDansUnEspaceEtUnFichierSeul) {
  DossierTemp d;
  d.Ecrit("un/un.prj", "[Sources]\nun.asm\n[Binaire]\nun.bin\n");
  d.Ecrit("un/un.asm", "\tUSE\tcommun\n\tCALL\tCOMMUN\n\tHLT\n");
  d.Ecrit("un/commun.asm", "\tPUBLIC\tCOMMUN\nCOMMUN\tRET\n");
  d.Ecrit("deux/deux.prj", "[Sources]\ndeux.asm\n[Binaire]\ndeux.bin\n");
  // The operand is missing, which gives the single diagnostic expected below. In seul.asm it is
  // the jump to an undefined name that gives one.
  d.Ecrit("deux/deux.asm", "DEUX\tMVI\tA,\n");
  d.Ecrit("seul.asm", "\tJMP\tNULLE\n");
  ClientLsp client;
  client.Initialise(d.Chemin().string());
  // The root is made canonical once and each uri is built from it, since they are compared as
  // strings with those the server sends.
  const std::string racine = fs::canonical(d.Chemin()).string();
  auto ouvre = [&](const std::string& nom) {
    client.Notifie("textDocument/didOpen",
                   {{"textDocument", {{"uri", Uri(racine + "/" + nom)}, {"languageId", "korvasm"},
                                      {"version", 1}, {"text", LitFichier(racine + "/" + nom)}}}});
  };
  // un.asm stays closed: the definition and the references asked for below rely on its text on
  // disk.
  ouvre("un/commun.asm");
  ouvre("deux/deux.asm");
  ouvre("seul.asm");
  auto deux = client.Diagnostics(Uri(racine + "/deux/deux.asm"));
  ASSERT_TRUE(deux);
  EXPECT_EQ(deux->size(), 1u);
  auto seul = client.Diagnostics(Uri(racine + "/seul.asm"));
  ASSERT_TRUE(seul);
  ASSERT_EQ(seul->size(), 1u);
  // The module USE reads belongs to its project: its name resolves there.
  const json def = client.Requete("textDocument/definition",
                                  Position(Uri(racine + "/un/un.asm"), 1, 7))["result"];
  EXPECT_EQ(def["uri"], Uri(racine + "/un/commun.asm"));
  const json usages = client.Requete("textDocument/references",
                                     Position(Uri(racine + "/un/commun.asm"), 1, 2))["result"];
  bool depuisUn = false;
  for (const json& l : usages) depuisUn |= l["uri"] == Uri(racine + "/un/un.asm");
  EXPECT_TRUE(depuisUn) << usages.dump();
  // The lone file closed: its diagnostics are cleared.
  client.Notifie("textDocument/didClose", {{"textDocument", {{"uri", Uri(racine + "/seul.asm")}}}});
  // The clearing arrives as a new, empty list for the same uri.
  seul = client.Diagnostics(Uri(racine + "/seul.asm"));
  ASSERT_TRUE(seul);
  EXPECT_TRUE(seul->empty());
}

TEST(LspEspace, UnFichierOuvertSansDossierDEspaceTrouveLeProjetAuDessus) {
  // An editor opened on one file names no workspace folder: the project the
  // file belongs to is the one beside it or above it, not a lone file's
  // (alone, temps.asm would not find the korvel.inc of its project's path).
  DossierTemp d;
  // The project file lands in the root of the scratch folder and temps.asm one folder below, so
  // the search has to go up.
  fs::copy(KORVASM_EXEMPLE, d.Chemin(), fs::copy_options::recursive);
  ClientLsp client;
  // The handshake is written out here because rootUri must be null, where the other tests give
  // Initialise a folder.
  client.Requete("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
  client.Notifie("initialized", json::object());
  const std::string temps = fs::canonical(d / "modules/temps.asm").string();
  client.Notifie("textDocument/didOpen",
                 {{"textDocument", {{"uri", Uri(temps)}, {"languageId", "korvasm"}, {"version", 1},
                                    {"text", LitFichier(temps)}}}});
  // Nothing to report: no diagnostics, or an empty list.
  const auto diagnostics = client.Diagnostics(Uri(temps), std::chrono::milliseconds(500));
  // Silence within the delay and an empty list both mean that korvel.inc was found.
  if (diagnostics) EXPECT_TRUE(diagnostics->empty()) << diagnostics->dump();
  const json def = client.Requete("textDocument/definition", Position(Uri(temps), 5, 18))["result"];
  // The result is searched as text, so this checks which file is reached and not the shape of the
  // reply.
  EXPECT_NE(def.dump().find("korvel.inc"), std::string::npos) << def.dump();
}

TEST(LspEspace, IndicationsAvecLesEtatsTSurDemande) {
  DossierTemp d;
  // No project file here: t.asm is assembled alone and, without an ORG, from address 0.
  d.Ecrit("t.asm", "\tMVI\tA,1\nICI\tJNZ\tICI\n\tDB\t1,2\n");
  ClientLsp client;
  client.Initialise(d.Chemin().string(), {{"etatsT", true}});
  const std::string uri = Uri(fs::canonical(d.Chemin()).string() + "/t.asm");
  client.Notifie("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "korvasm"},
                                                            {"version", 1}, {"text", LitFichier(d / "t.asm")}}}});
  // Without a range the hints cover the whole file.
  const json r = client.Requete("textDocument/inlayHint", {{"textDocument", {{"uri", uri}}}});
  ASSERT_EQ(r["result"].size(), 3u) << r.dump();
  // The first line writes 2 bytes at 0000, so the jump is at 0002. Its 3 bytes put the data at
  // 0005.
  EXPECT_EQ(r["result"][0]["label"], "0000 : 3E 01 (7 états T)");
  // The address 0002 is stored low byte first, hence 02 00. The two counts are for the jump not
  // taken, then taken.
  EXPECT_EQ(r["result"][1]["label"], "0002 : C2 02 00 (7/10 états T)");
  EXPECT_EQ(r["result"][2]["label"], "0005 : 01 02");  // data: no T-states
}

TEST(LspEspace, UnMessageSansFichierVaAuJournalDeLEditeur) {
  DossierTemp d;
  // The project lists a source that is not on disk. Such an error has no open text to be attached
  // to, so it must reach the editor by another way.
  d.Ecrit("p.prj", "[Sources]\nabsent.asm\n[Binaire]\np.bin\n");
  d.Ecrit("autre.asm", "\tNOP\n");
  ClientLsp client;
  client.Initialise(d.Chemin().string());
  const std::string racine = fs::canonical(d.Chemin()).string();
  client.Notifie("textDocument/didOpen",
                 {{"textDocument", {{"uri", Uri(racine + "/autre.asm")}, {"languageId", "korvasm"},
                                    {"version", 1}, {"text", "\tNOP\n"}}}});
  auto journal = client.Attend([](const json& m) {
    // Replies have no method, so value gives them an empty one, and the test on params is reached
    // only for a log message.
    return m.value("method", "") == "window/logMessage" &&
           m["params"]["message"].get<std::string>().find("Fichier source absent") != std::string::npos;
  });
  ASSERT_TRUE(journal);
  // 1 is the protocol's Error among message types.
  EXPECT_EQ((*journal)["params"]["type"], 1);
}

// Two projects share one folder, and the option says which of them is live. Both sources have the
// same error, so the presence of diagnostics tells which project was assembled.
TEST(LspEspace, ProjetNommeParLesOptionsDInitialisation) {
  DossierTemp d;
  d.Ecrit("a.prj", "[Sources]\na.asm\n[Binaire]\na.bin\n");
  d.Ecrit("a.asm", "A\tEQU\t1\n\tMVI\tA,\n");
  d.Ecrit("b.prj", "[Sources]\nb.asm\n[Binaire]\nb.bin\n");
  d.Ecrit("b.asm", "\tMVI\tA,\n");
  ClientLsp client;
  client.Initialise(d.Chemin().string(), {{"projets", json::array({"a.prj"})}});
  const std::string racine = fs::canonical(d.Chemin()).string();
  client.Notifie("textDocument/didOpen",
                 {{"textDocument", {{"uri", Uri(racine + "/a.asm")}, {"languageId", "korvasm"},
                                    {"version", 1}, {"text", LitFichier(racine + "/a.asm")}}}});
  auto a = client.Diagnostics(Uri(racine + "/a.asm"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size(), 1u);
  // b.prj was not named: its file has no diagnostics, until the
  // configuration names it.
  EXPECT_FALSE(client.Diagnostics(Uri(racine + "/b.asm"), std::chrono::milliseconds(300)));
  client.Notifie("workspace/didChangeConfiguration",
                 {{"settings", {{"korvasm", {{"projets", json::array({"b.prj"})}}}}}});
  // b.asm was never opened: its diagnostics come from the file on disk, once the new configuration
  // names its project.
  auto b = client.Diagnostics(Uri(racine + "/b.asm"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->size(), 1u);
}

}  // namespace
}  // namespace korv::test

namespace korv::test {
namespace {

// Applies the edits of one file (a single line each) to its text.
std::string AppliqueEditions(std::string texte, const json& editions) {
  // getline cuts at the line feed only, so a carriage return would stay at the end of its line.
  std::vector<std::string> lignes;
  std::istringstream flux(texte);
  for (std::string l; std::getline(flux, l);) lignes.push_back(l);
  std::vector<json> triees(editions.begin(), editions.end());
  // Last position first. An edit changes the columns to its right, so with edits at columns 1 and
  // 8 of a line, doing 8 first leaves column 1 valid.
  std::sort(triees.begin(), triees.end(), [](const json& a, const json& b) {
    return std::make_pair(a["range"]["start"]["line"].get<int>(), a["range"]["start"]["character"].get<int>()) >
           std::make_pair(b["range"]["start"]["line"].get<int>(), b["range"]["start"]["character"].get<int>());
  });
  for (const json& e : triees) {
    const int l = e["range"]["start"]["line"];
    // The replacement below works inside one line. An edit that spans several would be applied
    // wrongly, so it fails the test.
    EXPECT_EQ(e["range"]["end"]["line"], l);
    const int a = e["range"]["start"]["character"], b = e["range"]["end"]["character"];
    lignes[static_cast<std::size_t>(l)].replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a),
                                                e["newText"].get<std::string>());
  }
  std::string resultat;
  // Each line gets its line feed back, and the last one gets one even if the text had none.
  for (const auto& l : lignes) resultat += l + "\n";
  return resultat;
}

TEST_F(LspExemple, RenommageAtraversLesModulesGardeLesOctets) {
  // Assembles the files on disk directly, without the server, and gives the bytes written. Run
  // before and after the renaming, it shows whether the program still means the same.
  const auto avant = [&] {
    ProprietaireTest p;
    p.sources = {Chemin("horloge.asm"), Chemin("affiche.asm")};
    p.destination = (dossier.Chemin() / "sortie/a.bin").string();
    p.cheminSources = Chemin("modules");
    p.cheminInclus = Chemin("inclus");
    HorlogeFixe h;
    TContexteAsm ctx(p, &h);
    AssembleProjet(ctx);
    EXPECT_EQ(ctx.CptErr, 0);
    // Only the first IndCode bytes of Code are the output, so the comparison stops there.
    return std::vector<std::uint8_t>(ctx.Code.begin(), ctx.Code.begin() + ctx.IndCode);
  };
  const std::vector<std::uint8_t> octets = avant();
  const int appel = LigneDe("horloge.asm", "CALL\tAFFICHE");
  // One column into the name, at a call: the renaming starts from a use and must find the
  // definition in the other module.
  const json position = Position(UriDe("horloge.asm"), appel, ColonneDe("horloge.asm", appel, "AFFICHE") + 1);
  const json prepare = Resultat("textDocument/prepareRename", position);
  EXPECT_EQ(prepare["placeholder"], "AFFICHE");
  json params = position;
  params["newName"] = "MONTRE";
  const json edition = Resultat("textDocument/rename", params);
  const json& changes = edition["changes"];
  ASSERT_TRUE(changes.contains(UriDe("affiche.asm")) && changes.contains(UriDe("horloge.asm"))) << edition.dump();
  EXPECT_EQ(changes[UriDe("affiche.asm")].size(), 3u) << edition.dump();  // PUBLIC, label, JMP
  for (const std::string nom : {"horloge.asm", "affiche.asm"}) {
    // The edits are computed on the open text, which still equals the file on disk since no
    // Remplace came before.
    const std::string texte = AppliqueEditions(LitFichier(Chemin(nom)), changes[UriDe(nom)]);
    // Only the name followed by a tab is searched for, as where it labels a line. The word may
    // remain elsewhere.
    EXPECT_EQ(texte.find("AFFICHE\t"), std::string::npos) << texte;
    // Written to disk because the second run of avant reads the files there.
    dossier.Ecrit(nom, texte);
  }
  // A use that was missed or a wrong name replaced would give an assembly error or other bytes.
  EXPECT_EQ(avant(), octets);
}

TEST_F(LspExemple, RenommagesRefusesAvecUnMessageClair) {
  struct Cas {
    std::string Texte;   // found in horloge.asm, the cursor at its start
    std::string Nouveau;
    std::string Message;
  };
  // The first three rows are refused for what the cursor is on, the last three for the new name,
  // on a label that can be renamed.
  const Cas cas[] = {
      {"A,M", "X", "Un registre ne se renomme pas : A"},
      {"MOV\tM,A", "X", "Une instruction ou une directive ne se renomme pas : MOV"},
      {"ACTUEL.S+1", "X", "Nom créé par un développement de macro ou une instance de structure"},
      {"AVANCE\tLXI", "1X", "Nom invalide : 1X"},
      {"AVANCE\tLXI", "DEBUT", "Nom déjà défini : DEBUT"},
      {"AVANCE\tLXI", "ORG", "Nom réservé"},
  };
  for (const Cas& c : cas) {
    const int ligne = LigneDe("horloge.asm", c.Texte);
    json params = Position(UriDe("horloge.asm"), ligne, ColonneDe("horloge.asm", ligne, c.Texte));
    params["newName"] = c.Nouveau;
    const json r = client.Requete("textDocument/rename", params);
    ASSERT_TRUE(r.contains("error")) << c.Texte << r.dump();
    // The protocol's RequestFailed: the request was well formed but cannot be carried out.
    EXPECT_EQ(r["error"]["code"], -32803);
    // The expected text may be just a part of the message.
    EXPECT_NE(r["error"]["message"].get<std::string>().find(c.Message), std::string::npos)
        << c.Texte << " : " << r.dump();
  }
}

}  // namespace
}  // namespace korv::test

namespace korv::test {
namespace {

TEST_F(LspExemple, IndicationsDAdresseEtDOctetsCommeLeListing) {
  const int ligne = LigneDe("horloge.asm", "MVI\tB,8");
  // The range starts and ends at the same point, column 0, yet the line's hint must come: lines
  // are what is selected.
  const json indications = Resultat("textDocument/inlayHint",
                                    {{"textDocument", {{"uri", UriDe("horloge.asm")}}},
                                     {"range", {{"start", {{"line", ligne}, {"character", 0}}},
                                                {"end", {{"line", ligne}, {"character", 0}}}}}});
  ASSERT_EQ(indications.size(), 1u) << indications.dump();
  const std::string texte = indications[0]["label"];
  EXPECT_NE(texte.find(" : 06 08"), std::string::npos) << texte;
  // The label starts with the address in hexadecimal, so its first two digits are the high byte.
  EXPECT_EQ(texte.substr(0, 2), "C0") << texte;  // ORG PROGRAMME, 0C000H
  EXPECT_EQ(indications[0]["position"]["line"], ligne);
  // The whole file: one hint per line that wrote bytes, none on a comment.
  const json toutes = Resultat("textDocument/inlayHint", {{"textDocument", {{"uri", UriDe("horloge.asm")}}}});
  EXPECT_GT(toutes.size(), 40u);
  for (const json& i : toutes) EXPECT_NE(i["position"]["line"], 0);
}

TEST_F(LspExemple, LentilleDesEtatsDUneRoutineEnLigneDroite) {
  const json lentilles = Resultat("textDocument/codeLens", {{"textDocument", {{"uri", UriDe("modules/temps.asm")}}}});
  // ATTENDS loops: no count. In horloge.asm, PLUSUN is called and goes
  // straight to a RET when no condition holds.
  EXPECT_TRUE(lentilles.empty()) << lentilles.dump();
  const json autres = Resultat("textDocument/codeLens", {{"textDocument", {{"uri", UriDe("horloge.asm")}}}});
  // Titles by line, so that each routine is looked up by the line of its label.
  std::map<int, std::string> parLigne;
  for (const json& l : autres) parLigne[l["range"]["start"]["line"]] = l["command"]["title"];
  const int plusun = LigneDe("horloge.asm", "PLUSUN\tINR");
  ASSERT_TRUE(parLigne.count(plusun)) << autres.dump();
  // INR M 10, MOV A,M 7, CPI 7, JC 7, MVI M 10, DCX 6, INR M 10, INX 6,
  // MOV A,M 7, CMP E 4, JNZ 7, DCX 6, MOV 7, INX 6, CMP D 4, JNZ 7,
  // MVI M 10, DCX 6, MVI M 10, STC 4, RET 10.
  EXPECT_EQ(parLigne[plusun].substr(0, parLigne[plusun].find(' ')), "151") << parLigne[plusun];
  EXPECT_FALSE(parLigne.count(LigneDe("horloge.asm", "DEBUT\tLXI")));  // never called
}

TEST_F(LspExemple, AideALaSignatureDUnAppelDeMacro) {
  const int appel = LigneDe("horloge.asm", "ECRIS\tTITRE");
  // A tab, ECRIS in columns 1 to 5 and a tab put the argument at column 7. Column 8 is inside it,
  // hence parameter 0.
  const json aide = Resultat("textDocument/signatureHelp", Position(UriDe("horloge.asm"), appel, 8));
  ASSERT_TRUE(aide.is_object()) << aide.dump();
  EXPECT_EQ(aide["signatures"][0]["label"], "ECRIS TEXTE");
  EXPECT_EQ(aide["activeParameter"], 0);
  // An ordinary instruction has no signature, even with the cursor among its operands.
  EXPECT_TRUE(Resultat("textDocument/signatureHelp",
                       Position(UriDe("horloge.asm"), LigneDe("horloge.asm", "MVI\tB,8"), 6)).is_null());
}

TEST_F(LspExemple, JetonsSemantiquesCompletsPuisDelta) {
  const json complet = Resultat("textDocument/semanticTokens/full", {{"textDocument", {{"uri", UriDe("horloge.asm")}}}});
  const std::vector<int> donnees = complet["data"];
  // The protocol writes each token as five numbers: line, column, length, type and modifiers.
  ASSERT_EQ(donnees.size() % 5, 0u);
  // Decoded: (line, column) -> type.
  std::map<std::pair<int, int>, int> types;
  for (std::size_t i = 0, ligne = 0, colonne = 0; i < donnees.size(); i += 5) {
    ligne += static_cast<std::size_t>(donnees[i]);
    // The column is relative to the previous token on the same line, but counts from 0 when the
    // line changes. A line step of 0 followed by a column step of 6 moves from 0 to 6.
    colonne = donnees[i] ? static_cast<std::size_t>(donnees[i + 1]) : colonne + static_cast<std::size_t>(donnees[i + 1]);
    types[{static_cast<int>(ligne), static_cast<int>(colonne)}] = donnees[i + 3];
  }
  auto Type = [&](int ligne, int colonne) { return types[std::make_pair(ligne, colonne)]; };
  // DEBUT takes columns 0 to 4, LXI starts at 6, SP at 10 and PILE at 13, with a tab or a comma
  // between them.
  const int debut = LigneDe("horloge.asm", "DEBUT\tLXI\tSP,PILE");
  EXPECT_EQ(Type(debut, 0), 0);   // label
  EXPECT_EQ(Type(debut, 6), 5);   // mnemonic
  EXPECT_EQ(Type(debut, 10), 7);  // register
  EXPECT_EQ(Type(debut, 13), 1);  // PILE, a constant of the other module
  EXPECT_EQ(Type(0, 0), 10);      // comment
  const int ecris = LigneDe("horloge.asm", "ECRIS\tMACRO");
  EXPECT_EQ(Type(ecris, 0), 2);   // a macro's name
  EXPECT_EQ(Type(ecris, 6), 6);   // directive
  // Inserts at column 0 and turns the line into a comment: its several tokens become one.
  // Positions being relative, the tokens of later lines keep their numbers.
  Remplace("horloge.asm", 2, debut, 0, 0, "; ");
  const json delta = Resultat("textDocument/semanticTokens/full/delta",
                              {{"textDocument", {{"uri", UriDe("horloge.asm")}}},
                               {"previousResultId", complet["resultId"]}});
  ASSERT_TRUE(delta.contains("edits")) << delta.dump();
  ASSERT_EQ(delta["edits"].size(), 1u);
  std::vector<int> appliquees = donnees;
  const json& e = delta["edits"][0];
  // start and deleteCount count numbers in the flat array, not tokens. The removal comes before
  // the insertion, both at the same index.
  appliquees.erase(appliquees.begin() + e["start"].get<int>(),
                   appliquees.begin() + e["start"].get<int>() + e["deleteCount"].get<int>());
  const std::vector<int> ajout = e["data"];
  appliquees.insert(appliquees.begin() + e["start"].get<int>(), ajout.begin(), ajout.end());
  const json nouveau = Resultat("textDocument/semanticTokens/full", {{"textDocument", {{"uri", UriDe("horloge.asm")}}}});
  // The old array with the edit applied must equal a full answer for the new text.
  EXPECT_EQ(appliquees, nouveau["data"].get<std::vector<int>>());
  // The edit must also be small: one that replaced the whole array would pass the check above.
  EXPECT_LT(e["data"].size(), donnees.size() / 4);
}

TEST_F(LspExemple, FormatageDuDocumentOuvert) {
  const int ligne = LigneDe("horloge.asm", "MVI\tB,8");
  // Replaces the whole line, its 8 characters, with one that has blanks in place of tabs and at
  // its end.
  Remplace("horloge.asm", 2, ligne, 0, 8, "  MVI   B,8   ");
  const json editions = Resultat("textDocument/formatting",
                                 {{"textDocument", {{"uri", UriDe("horloge.asm")}}},
                                  {"options", {{"tabSize", 8}, {"insertSpaces", false}}}});
  // One edit only: the lines that already have the right form are left alone.
  ASSERT_EQ(editions.size(), 1u) << editions.dump();
  EXPECT_EQ(editions[0]["newText"], "\tMVI\tB,8");
  EXPECT_EQ(editions[0]["range"]["start"]["line"], ligne);
}

}  // namespace
}  // namespace korv::test
