// The debug adapter's own logic, driven as a client would through its
// messages: base64, the launch attributes over the .sim file, the dispatch and
// its errors, breakpoints' hit counts, the call chain of the calls taken, the
// disassembly at the edge of memory.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <mutex>

#include "protocole/dap/adaptateur.h"
#include "protocole/dap/base64.h"
#include "protocole/dap/lancement.h"
#include "socle/fichiers.h"

namespace korv::dap {
namespace {

namespace fs = std::filesystem;

// The lengths from 0 to 6 cover the three padding cases. The last vector needs its explicit length
// because it holds a zero byte; its FF and 80 check that high bytes are not sign-extended.
TEST(Base64, EncodesAndDecodesTheStandardsVectorsAndRefusesTheRest) {
  const std::pair<std::string, std::string> cas[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xff\x00\x80", 3), "/wCA"}};
  for (const auto& [octets, code] : cas) {
    EXPECT_EQ(EncodeBase64(octets), code) << code;
    std::string lu;
    EXPECT_TRUE(DecodeBase64(code, lu)) << code;
    EXPECT_EQ(lu, octets) << code;
  }
  std::string lu;
  EXPECT_TRUE(DecodeBase64("Zm8", lu));  // padding left out
  EXPECT_EQ(lu, "fo");
  // A single character carries 6 bits, less than a byte, so "Z" cannot be decoded. Spaces and line
  // breaks are refused too, not skipped.
  for (const char* faux : {"Zm9v!", "Z", "Zm 9v", "Zm9v\n"}) EXPECT_FALSE(DecodeBase64(faux, lu)) << faux;
}

// A scratch folder, removed at the end.
struct Dossier {
  Dossier() {
    // The process number separates test programs running at the same time, and the counter
    // separates folders within one process.
    chemin = fs::temp_directory_path() / ("korvasm-dap-test-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(compteur++));
    fs::create_directories(chemin);
  }
  ~Dossier() {
    std::error_code e;
    fs::remove_all(chemin, e);
  }
  std::string Ecrit(const std::string& nom, const std::string& texte) const {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed to the adapter.
    std::ofstream(chemin / nom, std::ios::binary) << texte;
    return (chemin / nom).string();
  }
  fs::path chemin;
  static inline int compteur = 0;
};

// Covers the order of precedence: defaults, then the .sim file beside the project, then the launch
// attributes. The same TLancement is reused from call to call, so values of an earlier launch must
// not linger in it.
TEST(Lancement, TheAttributesOverrideTheSimFileAndAWrongOneIsNamed) {
  Dossier d;
  const std::string prj = d.Ecrit("p.prj", "[Sources]\np.asm\n");
  TReglagesSim sim;
  sim.Horloge = 2000000;
  sim.PortConsole = 0x20;
  // Put in the .sim file to check that it is dropped: breakpoints of a debugging session come from
  // the client alone.
  sim.PointsArret.push_back({"p.asm", 3, ""});
  EcritReglages(CheminReglages(prj), sim);
  TLancement l;
  std::string erreur;
  ASSERT_TRUE(LitLancement({{"program", prj}, {"horloge", "4,5"}, {"rom", {"0F000H-0FFFFH", "10H-20H"}}, {"cpm", true}},
                           l, erreur))
      << erreur;
  // The clock is given in megahertz with a decimal comma: "4,5" becomes 4500000.
  EXPECT_EQ(l.Reglages.Horloge, 4500000u);
  EXPECT_EQ(l.Reglages.PortConsole, 0x20);  // from the .sim file
  EXPECT_TRUE(l.Reglages.Cpm);
  EXPECT_TRUE(l.Reglages.PointsArret.empty());  // the client sets its own
  ASSERT_EQ(l.Reglages.MemoireMorte.size(), 2u);
  EXPECT_EQ(l.Reglages.MemoireMorte[1], (TPlageMemoire{0x10, 0x20}));
  EXPECT_EQ(l.Dossier, d.chemin.generic_string());  // the engine spells paths with /
  ASSERT_TRUE(LitLancement({{"program", prj}, {"console", "aucune"}, {"chargement", 49152}, {"debut", "DEBUT"},
                            {"processeur", 8080}},
                           l, erreur));
  EXPECT_EQ(l.Reglages.Processeur, ModeleProcesseur::I8080);
  // "aucune" removes the port altogether, even though the .sim file sets 20H.
  EXPECT_FALSE(l.Reglages.PortConsole);
  // A plain number is accepted as an address as well as text: 49152 is C000H.
  EXPECT_EQ(l.Reglages.Chargement, 0xC000);
  EXPECT_EQ(l.Debut, "DEBUT");

  // One wrong attribute per entry, with the name the error must quote. They cover wrong types,
  // zero where a positive value is needed, a reversed range, and values just past the limit: port
  // 256 is above 255 and 10000H is above FFFFH.
  const std::pair<nlohmann::json, const char*> fautes[] = {
      {{{"horloge", "vite"}}, "horloge"},     {{{"horloge", 0}}, "horloge"},
      {{{"rom", "20H-10H"}}, "rom"},          {{{"rom", {1, 2}}}, "rom"},
      {{{"console", 256}}, "console"},        {{{"chargement", "10000H"}}, "chargement"},
      {{{"tempsReel", 1}}, "tempsReel"},      {{{"stopOnEntry", "oui"}}, "stopOnEntry"},
      {{{"debut", ""}}, "debut"},             {{{"cwd", 3}}, "cwd"},
      {{{"maxEtats", 0}}, "maxEtats"},        {{{"maxEtats", "beaucoup"}}, "maxEtats"},
      {{{"processeur", "Z80"}}, "processeur"}, {{{"processeur", true}}, "processeur"},
  };
  // The binding copies each entry, so the program can be added to args without touching the
  // constant table.
  for (auto [args, attribut] : fautes) {
    args["program"] = prj;
    EXPECT_FALSE(LitLancement(args, l, erreur)) << args.dump();
    EXPECT_NE(erreur.find(std::string("« ") + attribut + " »"), std::string::npos) << erreur;
  }
  // A .sim file that cannot be read gives the defaults, and says so.
  d.Ecrit("p.sim", "ceci n'est pas un fichier de réglages\n");
  // A bad .sim file is no reason to refuse the launch: it succeeds with a warning, unlike a bad
  // attribute.
  ASSERT_TRUE(LitLancement({{"program", prj}}, l, erreur)) << erreur;
  EXPECT_EQ(l.Reglages, TReglagesSim{});
  EXPECT_NE(l.Avertissement.find("réglages par défaut"), std::string::npos) << l.Avertissement;
  EXPECT_FALSE(LitLancement(nlohmann::json::object(), l, erreur));
  EXPECT_NE(erreur.find("« program »"), std::string::npos) << erreur;
}

TEST(Lancement, ACaseOfATestFileIsFoundFromTheFolderAndStopsAtItsStart) {
  Dossier d;
  const std::string prj = d.Ecrit("p.prj", "[Sources]\np.asm\n");
  TLancement l;
  std::string erreur;
  ASSERT_TRUE(LitLancement({{"program", prj}, {"essai", {{"fichier", "t.essais"}, {"cas", "UN"}}}}, l, erreur)) << erreur;
  ASSERT_TRUE(l.Essai);
  // A relative test file is taken from the project's folder, not from the working folder of the
  // test program.
  EXPECT_EQ(l.Essai->Fichier, CheminEntier((d.chemin / "t.essais").string()));
  EXPECT_EQ(l.Essai->Cas, "UN");
  // Choosing a test case turns the stop at entry on by itself; the next launch shows that an
  // explicit stopOnEntry of false wins.
  EXPECT_TRUE(l.ArretEntree);
  // An absolute path stays as it is (with the drive of the folder on Windows).
  const std::string ailleurs = (d.chemin.root_path() / "x/t.essais").generic_string();
  ASSERT_TRUE(LitLancement({{"program", prj}, {"stopOnEntry", false}, {"essai", {{"fichier", ailleurs}, {"cas", "UN"}}}},
                           l, erreur));
  EXPECT_EQ(l.Essai->Fichier, ailleurs);
  EXPECT_FALSE(l.ArretEntree);
  // In turn: not an object, no case, an empty file name, and a case that is not text.
  for (const json& faux : {json("t.essais"), json{{"fichier", "t.essais"}}, json{{"fichier", ""}, {"cas", "UN"}},
                           json{{"fichier", "t.essais"}, {"cas", 3}}}) {
    EXPECT_FALSE(LitLancement({{"program", prj}, {"essai", faux}}, l, erreur)) << faux.dump();
    EXPECT_NE(erreur.find("« essai »"), std::string::npos) << erreur;
  }
}

// An adapter and what it sent, waited for as a client does.
class Client {
 public:
  Client()
      : adaptateur_([this](const json& m) {
          // The lock covers the list, which Attend reads while the adapter may be sending from
          // another thread.
          std::lock_guard v(verrou_);
          recus_.push_back(m);
          arrive_.notify_all();
        }) {}

  // The answer is recognised by request_seq, not by its rank, so events sent before it do not get
  // in the way. They stay in the list for a later call of Evenement.
  json Requete(const std::string& commande, const json& args = json::object()) {
    const int seq = seq_++;
    adaptateur_.Traite({{"seq", seq}, {"type", "request"}, {"command", commande}, {"arguments", args}});
    return Attend([&](const json& m) { return m["type"] == "response" && m["request_seq"] == seq; });
  }
  json Evenement(const std::string& nom) {
    return Attend([&](const json& m) { return m["type"] == "event" && m["event"] == nom; });
  }
  void Traite(const json& m) { adaptateur_.Traite(m); }
  // Counts the messages received and not yet taken by Requete or Evenement.
  std::size_t Recus() {
    std::lock_guard v(verrou_);
    return recus_.size();
  }

 private:
  template <class F>
  json Attend(F accepte) {
    std::unique_lock v(verrou_);
    for (;;) {
      for (std::size_t i = 0; i < recus_.size(); ++i)
        if (accepte(recus_[i])) {
          json m = recus_[i];
          recus_.erase(recus_.begin() + static_cast<std::ptrdiff_t>(i));
          return m;
        }
      // The wait releases the lock, which lets the adapter's callback add its message.
      if (arrive_.wait_for(v, std::chrono::seconds(10)) == std::cv_status::timeout) {
        // Marks the test as failed without throwing; the caller gets an empty object.
        ADD_FAILURE() << "rien reçu à temps";
        return json::object();
      }
    }
  }

  std::mutex verrou_;
  std::condition_variable arrive_;
  std::vector<json> recus_;
  int seq_ = 1;
  // Declared last so that it is destroyed first, while the mutex, the condition and the list used
  // by its callback still exist.
  TAdaptateur adaptateur_;
};

TEST(Adaptateur, AnswersEveryRequestAndIgnoresWhatIsNotOne) {
  Client c;
  const json inconnue = c.Requete("voler");
  EXPECT_FALSE(inconnue["success"]);
  EXPECT_EQ(inconnue["message"], "Requête non prise en charge : voler");
  const json avant = c.Requete("stackTrace", {{"threadId", 1}});
  EXPECT_FALSE(avant["success"]);
  EXPECT_EQ(avant["message"], "Aucun programme lancé");
  const json malFormee = c.Requete("setBreakpoints", {{"source", 3}});
  // The wrong argument type gives a failed response rather than no answer, so a client is not left
  // waiting.
  EXPECT_FALSE(malFormee["success"]);
  EXPECT_NE(malFormee["message"].get<std::string>().find("Arguments incorrects"), std::string::npos);
  c.Traite({{"seq", 90}, {"type", "event"}, {"event", "x"}});
  c.Traite(json::array({1, 2}));
  c.Traite("texte");
  // The three responses above were taken by Requete, so an empty list means that the event, the
  // array and the text brought no reply. The request that follows checks that the adapter still
  // works after them.
  EXPECT_EQ(c.Recus(), 0u);
  EXPECT_TRUE(c.Requete("threads")["success"]);
}

// main.asm: RST 1 goes to 0008H, whose handler calls SOUS; a word pushed
// before it that is no return address is not taken for a caller.
constexpr const char* Principal =
    "\tORG\t0\n"                // 1
    "\tJMP\tDEBUT\n"           // 2
    "\tDS\t5\n"                 // 3, to 0008H
    "\tCALL\tSOUS\n"           // 4
    "\tRET\n"                   // 5
    "DEBUT\tLXI\tSP,8000H\n"  // 6
    "\tLXI\tH,1234H\n"         // 7
    "\tPUSH\tH\n"               // 8
    "\tRST\t1\n"                // 9
    "\tHLT\n"                   // 10
    "SOUS\tNOP\n"               // 11
    "\tRET\n";                  // 12

struct Session {
  // Goes through the opening exchange in order: initialize, launch, the initialized event,
  // configurationDone, then the stop at entry. Tests therefore begin with the program loaded and
  // halted, and can set breakpoints before anything runs.
  explicit Session(const char* source = Principal) {
    d.Ecrit("main.asm", source);
    prj = d.Ecrit("p.prj", "[Sources]\nmain.asm\n[Binaire]\np.bin\n[Options]\nGenereHex=0\nGenereList=0\n");
    c.Requete("initialize");
    const json r = c.Requete("launch", {{"program", prj}, {"stopOnEntry", true}});
    EXPECT_TRUE(r["success"]) << r.dump();
    c.Evenement("initialized");
    c.Requete("configurationDone");
    EXPECT_EQ(c.Evenement("stopped")["body"]["reason"], "entry");
    // The project's paths were read from its folder, the working folder left as it was.
    EXPECT_EQ(fs::current_path(), dossierDeTravail);
  }
  std::string F(const std::string& nom) const { return (d.chemin / nom).string(); }
  // Member order matters here: the working folder is noted before the launch, and the client,
  // declared last, is destroyed before the scratch folder is removed.
  fs::path dossierDeTravail = fs::current_path();
  Dossier d;
  std::string prj;
  Client c;
};

TEST(Adaptateur, HitConditionsAreNumbersOrAtLeastAndAWrongOneIsRefused) {
  Session s;
  const json r = s.c.Requete("setBreakpoints",
                             {{"source", {{"path", s.F("main.asm")}}},
                              {"breakpoints", {{{"line", 11}, {"hitCondition", "> 1"}}, {{"line", 11}, {"hitCondition", "deux"}},
                                               {{"line", 200}}}}});
  const json& b = r["body"]["breakpoints"];
  ASSERT_EQ(b.size(), 3u);
  EXPECT_TRUE(b[0]["verified"]);
  EXPECT_FALSE(b[1]["verified"]);
  EXPECT_NE(b[1]["message"].get<std::string>().find("Nombre de passages illisible"), std::string::npos);
  EXPECT_FALSE(b[2]["verified"]);
  EXPECT_EQ(b[2]["message"], "Aucun code assemblé à partir de la ligne 200");
  // "> 1" stops from the second passage: there is one only, so the run goes on to the HLT.
  s.c.Requete("continue", {{"threadId", 1}});
  EXPECT_EQ(s.c.Evenement("stopped")["body"]["reason"], "HLT");
}

TEST(Adaptateur, TheCallChainGoesThroughAnRstAndLeavesAPushedWordOut) {
  Session s;
  s.c.Requete("setBreakpoints", {{"source", {{"path", s.F("main.asm")}}}, {"breakpoints", {{{"line", 11}}}}});
  s.c.Requete("continue", {{"threadId", 1}});
  EXPECT_EQ(s.c.Evenement("stopped")["body"]["reason"], "breakpoint");
  const json pile = s.c.Requete("stackTrace", {{"threadId", 1}})["body"]["stackFrames"];
  ASSERT_EQ(pile.size(), 3u) << pile.dump();
  EXPECT_EQ(pile[0]["line"], 11);
  EXPECT_EQ(pile[0]["name"], "SOUS");
  EXPECT_EQ(pile[1]["line"], 4);
  // A caller's frame points at its CALL, 0008H, and not at the return address 000BH.
  EXPECT_EQ(pile[1]["instructionPointerReference"], "0x0008");
  EXPECT_EQ(pile[2]["line"], 9);
  EXPECT_EQ(pile[2]["source"]["path"], s.F("main.asm"));
  // stepOut twice: back in the handler, then after the RST.
  s.c.Requete("stepOut", {{"threadId", 1}});
  s.c.Evenement("stopped");
  EXPECT_EQ(s.c.Requete("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0]["line"], 5);
}

// A word pushed that reads as the return address of a call never made, and
// a routine that takes its return word off the stack: neither is a caller.
constexpr const char* FauxAppels =
    "\tORG\t0\n"               // 1
    "\tLXI\tSP,8000H\n"       // 2
    "\tLXI\tH,APRES\n"        // 3
    "\tPUSH\tH\n"              // 4
    "\tCALL\tSOUS\n"          // 5
    "\tCALL\tJETTE\n"         // 6
    "\tHLT\n"                   // 7
    "\tCALL\tSOUS\n"          // 8, never run
    "APRES\tNOP\n"              // 9
    "SOUS\tNOP\n"               // 10
    "\tRET\n"                   // 11
    "JETTE\tPOP\tD\n"         // 12
    "\tPUSH\tH\n"              // 13
    "\tNOP\n";                  // 14

TEST(Adaptateur, TheCallChainHasTheCallsTakenOnlyCheckedAgainstTheStack) {
  Session s(FauxAppels);
  s.c.Requete("setBreakpoints",
              {{"source", {{"path", s.F("main.asm")}}}, {"breakpoints", {{{"line", 10}}, {{"line", 14}}}}});
  s.c.Requete("continue", {{"threadId", 1}});
  EXPECT_EQ(s.c.Evenement("stopped")["body"]["reason"], "breakpoint");
  json pile = s.c.Requete("stackTrace", {{"threadId", 1}})["body"];
  ASSERT_EQ(pile["stackFrames"].size(), 2u) << pile.dump();
  EXPECT_EQ(pile["totalFrames"], 2);
  EXPECT_EQ(pile["stackFrames"][0]["name"], "SOUS");
  EXPECT_EQ(pile["stackFrames"][1]["line"], 5);
  // JETTE replaced its return word by the one pushed: no caller is left.
  s.c.Requete("continue", {{"threadId", 1}});
  EXPECT_EQ(s.c.Evenement("stopped")["body"]["reason"], "breakpoint");
  pile = s.c.Requete("stackTrace", {{"threadId", 1}})["body"];
  // POP D removed the return word 000DH and PUSH H put 0011H in the same place. The call of JETTE
  // was taken, but the stack no longer confirms it.
  ASSERT_EQ(pile["stackFrames"].size(), 1u) << pile.dump();
  EXPECT_EQ(pile["stackFrames"][0]["line"], 14);
  // Stepping back to the RET of SOUS (over PUSH H, POP D, CALL JETTE)
  // gives back its caller.
  for (int i = 0; i < 4; ++i) {
    s.c.Requete("stepBack", {{"threadId", 1}, {"granularity", "instruction"}});
    s.c.Evenement("stopped");
  }
  pile = s.c.Requete("stackTrace", {{"threadId", 1}})["body"];
  ASSERT_EQ(pile["stackFrames"].size(), 2u) << pile.dump();
  EXPECT_EQ(pile["stackFrames"][0]["line"], 11);
  EXPECT_EQ(pile["stackFrames"][1]["line"], 5);
}

TEST(Adaptateur, DisassemblyBeforeTheStartOfMemoryIsPaddedToTheCountAskedFor) {
  Session s;
  // Three instructions are asked for before 0003H, but the JMP at 0000H is the only one there. Two
  // invalid entries fill the front, so the instruction at the reference keeps its index, 3, and
  // the count stays at 6.
  const json r = s.c.Requete("disassemble", {{"memoryReference", "0x0003"}, {"instructionOffset", -3},
                                             {"instructionCount", 6}})["body"]["instructions"];
  ASSERT_EQ(r.size(), 6u) << r.dump();
  EXPECT_EQ(r[0]["presentationHint"], "invalid");
  EXPECT_EQ(r[1]["presentationHint"], "invalid");
  EXPECT_EQ(r[2]["address"], "0x0000");
  EXPECT_EQ(r[2]["instruction"], "JMP DEBUT");
  EXPECT_EQ(r[2]["line"], 2);
  EXPECT_EQ(r[3]["address"], "0x0003");
  // Memory ends at FFFFH, so two of the four bytes exist. The read does not wrap round to 0000H:
  // it returns those two, which take three characters and one "=" in base64, and counts the others
  // as unreadable.
  const json fin = s.c.Requete("readMemory", {{"memoryReference", "0xFFFE"}, {"count", 4}})["body"];
  EXPECT_EQ(fin["unreadableBytes"], 2);
  EXPECT_EQ(fin["data"], "AAA=");
}

}  // namespace
}  // namespace korv::dap
