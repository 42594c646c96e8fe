// The server's life and its answers to what a client should not send: the
// real program, through pipes.
#include <gtest/gtest.h>

#include "client_test.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

// Drives the server process through a ClientLsp and checks its life cycle and its error replies. A
// session goes through initialize, requests, shutdown and exit; the tests step out of that order,
// send broken frames or cancel a queued request, then look at the JSON-RPC error code or the exit
// code. CodeErreur reads that code and throws if the reply holds no error, which fails the test.
int CodeErreur(const json& reponse) { return reponse.at("error").at("code").get<int>(); }

TEST(LspCycle, AvantInitializeLesRequetesSontRefuseesPuisInitializeRepond) {
  DossierTemp d;
  ClientLsp client;
  // -32002 is the protocol's code for a server not yet initialized.
  EXPECT_EQ(CodeErreur(client.Requete("textDocument/hover", json::object())), -32002);
  client.Notifie("textDocument/didOpen", json::object());  // dropped, unanswered
  const json r = client.Requete("initialize", {{"rootUri", Uri(d.Chemin().string())},
                                               {"capabilities", json::object()}});
  const json& capacites = r.at("result").at("capabilities");
  EXPECT_EQ(capacites.at("positionEncoding"), "utf-16");
  // 2 announces incremental synchronisation: changes may be sent as ranges.
  EXPECT_EQ(capacites.at("textDocumentSync").at("change"), 2);
  EXPECT_TRUE(capacites.at("definitionProvider").get<bool>());
  EXPECT_EQ(r.at("result").at("serverInfo").at("name"), "korvasm-lsp");
  // A second initialize is an invalid request, even though the first one succeeded.
  EXPECT_EQ(CodeErreur(client.Requete("initialize", json::object())), -32600);
  const json erreur = client.Requete("textDocument/inconnue", json::object());
  EXPECT_EQ(CodeErreur(erreur), -32601);
  EXPECT_NE(erreur["error"]["message"].get<std::string>().find("Méthode inconnue"), std::string::npos);
}

TEST(LspCycle, ShutdownPuisExitSortAvecZeroEtExitSeulAvecUn) {
  DossierTemp d;
  {
    ClientLsp client;
    client.Initialise(d.Chemin().string());
    EXPECT_TRUE(client.Requete("shutdown", nullptr).at("result").is_null());
    // After shutdown the server still reads and answers, but refuses requests; exit is what ends
    // it.
    EXPECT_EQ(CodeErreur(client.Requete("textDocument/hover", json::object())), -32600);
    client.Notifie("exit", nullptr);
    EXPECT_EQ(client.CodeSortie(), 0);
  }
  {
    ClientLsp client;
    client.Initialise(d.Chemin().string());
    client.Notifie("exit", nullptr);
    // Exit without a prior shutdown counts as an abnormal end, hence 1.
    EXPECT_EQ(client.CodeSortie(), 1);
  }
  {
    ClientLsp client;  // the input ends: the editor is gone
    client.FermeEntree();
    EXPECT_EQ(client.CodeSortie(), 1);
  }
}

TEST(LspCycle, MessagesMalFormesReponduesParLErreurDuProtocole) {
  DossierTemp d;
  ClientLsp client;
  client.Initialise(d.Chemin().string());
  struct Cas {
    std::string Octets;
    int Code;
  };
  // -32700 marks bytes that give no JSON message: a body cut after 5 bytes, a missing or
  // non-numeric length. -32600 marks valid JSON that is no request. In the fourth case the 41
  // bytes are 39 of JSON and two newlines, and its id is an array, which cannot serve as an id.
  const Cas cas[] = {
      {"Content-Length: 5\r\n\r\n{\"a\":", -32700},
      {"Content-Length: 3\r\n\r\n[1]", -32600},
      {"Content-Length: 2\r\n\r\n{}", -32600},
      {"Content-Length: 41\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":[1],\"method\":\"x\"}\n\n", -32600},
      {"Content-Type: x\r\n\r\n", -32700},
      {"Content-Length: douze\r\n\r\n", -32700},
  };
  // All cases go through one session, so each reply also shows that the reader found its place
  // again after the previous bad frame.
  for (const Cas& c : cas) {
    client.EcritBrut(c.Octets);
    auto r = client.Suivant();
    ASSERT_TRUE(r) << c.Octets;
    EXPECT_EQ(CodeErreur(*r), c.Code) << c.Octets;
    // No usable id was read, so the reply carries null.
    EXPECT_TRUE(r->at("id").is_null()) << c.Octets;
  }
  // Bad params of a known request: its id is answered.
  const json r = client.Requete("textDocument/hover", {{"textDocument", {{"uri", 3}}}});
  EXPECT_EQ(CodeErreur(r), -32602);
  // Well-formed parameters, but the URI does not name a file: still invalid params.
  const json autre = client.Requete("textDocument/hover",
                                    {{"textDocument", {{"uri", "http://x/y.asm"}}},
                                     {"position", {{"line", 0}, {"character", 0}}}});
  EXPECT_EQ(CodeErreur(autre), -32602);
  // Still serving.
  EXPECT_TRUE(client.Requete("shutdown", nullptr).contains("result"));
}

TEST(LspCycle, UneLongueurDeDeuxPuissanceQuaranteEstRefuseeSansAttendreSesOctets) {
  DossierTemp d;
  ClientLsp client;
  client.Initialise(d.Chemin().string());
  // The header promises 2^40 bytes and only 17 follow; a server that waited for the body would
  // never reply.
  client.EcritBrut("Content-Length: 1099511627776\r\n\r\n{\"jsonrpc\":\"2.0\"}");
  auto r = client.Suivant();
  ASSERT_TRUE(r);
  EXPECT_EQ(CodeErreur(*r), -32600);
  client.FermeEntree();
  // The input ended without a shutdown, so the exit code is 1.
  EXPECT_EQ(client.CodeSortie(), 1);
}

TEST(LspCycle, UneRequeteAnnuleeAvantSonTourRepondRequestCancelled) {
  DossierTemp d;
  // A long file: the first hover runs its assembly while the others wait.
  std::string texte;
  // The modulo keeps each operand within one byte, 0 to 255, and the numbered labels are all
  // distinct.
  for (int i = 0; i < 40000; ++i) texte += "L" + std::to_string(i) + "\tMVI\tA," + std::to_string(i % 256) + "\n";
  d.Ecrit("long.asm", texte);
  ClientLsp client;
  client.Initialise(d.Chemin().string());
  const std::string uri = Uri(d / "long.asm");
  client.Notifie("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "korvasm"}, {"version", 1}, {"text", texte}}}});
  const json position = {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 3}, {"character", 6}}}};
  auto requete = [&](int id) {
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "textDocument/hover"}, {"params", position}}.dump();
  };
  auto trame = [](const std::string& corps) {
    return "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
  };
  const std::string annule =
      json{{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 101}}}}.dump();
  // One write carries both requests and the cancellation, so the cancellation can reach the server
  // while request 100 is still being worked on.
  client.EcritBrut(trame(requete(100)) + trame(requete(101)) + trame(annule));
  // Messages without an id yield null here and so do not match.
  auto premiere = client.Attend([](const json& m) { return m.value("id", json()) == 100; });
  auto seconde = client.Attend([](const json& m) { return m.value("id", json()) == 101; });
  ASSERT_TRUE(premiere && seconde);
  EXPECT_TRUE(premiere->contains("result"));
  EXPECT_NE((*premiere)["result"]["contents"]["value"].get<std::string>().find("MVI"), std::string::npos);
  // -32800 is the code for a cancelled request; the request is still answered, not dropped.
  EXPECT_EQ(CodeErreur(*seconde), -32800);
}

}  // namespace
}  // namespace korv::test
