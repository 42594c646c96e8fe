/*
 * Checks the framing of messages by a Content-Length header, both reading and writing, without a
 * real pipe. TEntree plays the pipe and hands out a text in pieces; LitTout runs a reader over it
 * until the input ends and keeps each result in order. The tests then compare these results and
 * bodies with what the text should give.
 */
#include "protocole/trame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

// An input given in pieces of a chosen size, as a pipe delivers it.
struct TEntree {
  std::string Octets;
  std::size_t Morceau;
  std::size_t Position = 0;
  // Gives the least of the room offered, the piece size and what is left. It returns 0 once the
  // text is used up, which means the end of input, so Morceau must not be 0.
  std::size_t operator()(char* tampon, std::size_t n) {
    const std::size_t pris = std::min({n, Morceau, Octets.size() - Position});
    Octets.copy(tampon, pris, Position);
    Position += pris;
    return pris;
  }
};

struct TLu {
  ResultatTrame Resultat;
  std::string Corps;
};

std::vector<TLu> LitTout(const std::string& octets, std::size_t morceau) {
  TEntree entree{octets, morceau};
  TLecteurTrames lecteur([&entree](char* t, std::size_t n) { return entree(t, n); });
  std::vector<TLu> lus;
  for (;;) {
    TLu lu;
    lu.Resultat = lecteur.Suivante(lu.Corps);
    lus.push_back(lu);
    // Only these two results end the input, and they are kept in the list. After a bad header or a
    // refused size the reading goes on.
    if (lu.Resultat == ResultatTrame::Fin || lu.Resultat == ResultatTrame::Coupee) return lus;
  }
}

std::vector<ResultatTrame> Resultats(const std::vector<TLu>& lus) {
  std::vector<ResultatTrame> r;
  for (const auto& lu : lus) r.push_back(lu.Resultat);
  return r;
}

TEST(Trames, MessagesInAnyPiecesAndHeaderSpellings) {
  const std::string octets =
      "Content-Length: 7\r\n\r\n{\"a\":1}"
      "content-length:2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}"
      "CONTENT-LENGTH:  3 \n\n[1]";
  // Size 1 cuts everywhere, 5 falls inside headers and bodies, and 1000 delivers the whole text at
  // once.
  for (std::size_t morceau : {std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
    const auto lus = LitTout(octets, morceau);
    ASSERT_EQ(lus.size(), 4u) << morceau;
    EXPECT_EQ(lus[0].Corps, "{\"a\":1}");
    EXPECT_EQ(lus[1].Corps, "{}");
    EXPECT_EQ(lus[2].Corps, "[1]");
    EXPECT_EQ(lus[3].Resultat, ResultatTrame::Fin);
  }
}

TEST(Trames, BadHeadersAreToldAndReadingGoesOn) {
  using R = ResultatTrame;
  struct TCas {
    std::string Octets;
    std::vector<R> Attendus;
  } cas[] = {
      {"Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\n{}", {R::EnTeteInvalide, R::Message, R::Fin}},
      {"Content-Length: 1x\r\n\r\nContent-Length: 2\r\n\r\n{}", {R::EnTeteInvalide, R::Message, R::Fin}},
      {"Content-Length: -1\r\n\r\n", {R::EnTeteInvalide, R::Fin}},
      {"nonsense\r\n\r\n", {R::EnTeteInvalide, R::Fin}},
      {"Content-Length: " + std::string(2000, '1') + "\r\n\r\n", {R::EnTeteInvalide, R::Fin}},
      {"Content-Length: 10\r\n\r\n{}", {R::Coupee}},
      {"Content-Length: 10\r\n", {R::Coupee}},
      {"Content-Len", {R::Coupee}},
      {"", {R::Fin}},
  };
  // Input that ends between messages is a plain end, while one that stops inside a header or a
  // body is cut.
  for (const auto& c : cas) {
    EXPECT_EQ(Resultats(LitTout(c.Octets, 3)), c.Attendus) << c.Octets.substr(0, 40);
  }
}

TEST(Trames, TooLargeIsRefusedBeforeItsBodyIsRead) {
  // The refusal comes at once, without waiting for a body that may never come.
  const std::string taille = std::to_string(TailleTrameMax + 1);
  std::string octets = "Content-Length: " + taille + "\r\n\r\n";
  TEntree entree{octets, 4096};
  TLecteurTrames lecteur([&entree](char* t, std::size_t n) { return entree(t, n); });
  std::string corps;
  EXPECT_EQ(lecteur.Suivante(corps), ResultatTrame::TropGrande);
  // The input stops after the header, so the announced body is missing and the next call finds the
  // input cut.
  EXPECT_EQ(lecteur.Suivante(corps), ResultatTrame::Coupee);

  // A length past 64 bits, and 2^40, are refused the same way.
  for (const std::string n : {"1099511627776", "99999999999999999999999"}) {
    EXPECT_EQ(Resultats(LitTout("Content-Length: " + n + "\r\n\r\n{}", 7)),
              (std::vector{ResultatTrame::TropGrande, ResultatTrame::Coupee}));
  }
}

TEST(Trames, WrittenMessagesReadBack) {
  std::string sortie;
  TEcrivainTrames ecrivain([&sortie](std::string_view o) {
    sortie += o;
    return true;
  });
  const std::string accents = "{\"t\":\"é\"}";
  ASSERT_TRUE(ecrivain.Envoie(accents));
  ASSERT_TRUE(ecrivain.Envoie(""));
  // The length counts bytes: the text has 9 characters, but é takes two in UTF-8, hence 10.
  EXPECT_EQ(sortie.substr(0, 20), "Content-Length: 10\r\n");
  const auto lus = LitTout(sortie, 2);
  ASSERT_EQ(lus.size(), 3u);
  EXPECT_EQ(lus[0].Corps, accents);
  // An empty body is a message like the others, not the end of the input.
  EXPECT_EQ(lus[1].Resultat, ResultatTrame::Message);
  EXPECT_EQ(lus[1].Corps, "");
}

}  // namespace
}  // namespace korv
