"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const { LitReglages, ChangementPourLeServeur } = require("../src/reglages");
const { LitProjet, AppartientAuProjet, ProjetsPour } = require("../src/projets");
const { ConfigurationPour, CompleteConfiguration } = require("../src/lancement");
const { TacheAssemblage } = require("../src/taches");

test("réglages : valeurs par défaut, textes rognés, valeurs d'un mauvais type remplacées", () => {
  const { reglages, avertissements } = LitReglages(() => undefined);
  assert.deepEqual(reglages, { programmes: { korvasm: "", serveur: "", adaptateur: "" }, serveurActif: true, projet: "" });
  assert.deepEqual(avertissements, []);

  const valeurs = { "programmes.serveur": " /opt/k/korvasm-lsp ", "serveur.actif": "non", projet: 3 };
  const lu = LitReglages((c) => valeurs[c]);
  assert.equal(lu.reglages.programmes.serveur, "/opt/k/korvasm-lsp");
  assert.equal(lu.reglages.serveurActif, true);
  assert.equal(lu.reglages.projet, "");
  assert.deepEqual(lu.avertissements, [
    "Le réglage korvasm.serveur.actif doit être vrai ou faux : sa valeur par défaut est prise.",
    "Le réglage korvasm.projet doit être un texte : sa valeur par défaut est prise.",
  ]);

  const autre = LitReglages((c) => ({ projet: "horloge.asm", "serveur.actif": false })[c]);
  assert.equal(autre.reglages.projet, "");
  assert.equal(autre.reglages.serveurActif, false);
  assert.match(autre.avertissements[0], /korvasm\.projet doit nommer un fichier \.prj/);
});

test("réglages : seuls ceux du serveur le redémarrent", () => {
  assert.equal(ChangementPourLeServeur((c) => c === "korvasm.programmes.serveur"), true);
  assert.equal(ChangementPourLeServeur((c) => c === "korvasm.projet"), true);
  assert.equal(ChangementPourLeServeur((c) => c === "korvasm.programmes.adaptateur"), false);
});

const horloge = [
  "[Produit]", "Produit=Assembleur", "[Sources]", "horloge.asm", "src\\affiche.asm", "[Binaire]",
  "sortie/horloge.bin", "[Options]", "GenereList=1", "[Chemins]", "Sources=modules;..\\commun", "Inclus=inclus",
].join("\r\n");

test("projet : sources et chemins, écrits avec \\ ou /", () => {
  assert.deepEqual(LitProjet("\uFEFF" + horloge), {
    sources: ["horloge.asm", "src/affiche.asm"],
    cheminSources: ["modules", "../commun"],
    cheminInclus: ["inclus"],
  });
  assert.deepEqual(LitProjet("[Produit]\n"), { sources: [], cheminSources: [], cheminInclus: [] });
});

test("projet : un fichier appartient aux projets qui le citent ou qui cherchent dans son dossier", () => {
  const p = { chemin: "/t/ex/horloge.prj", texte: horloge };
  const autre = { chemin: "/t/autre/autre.prj", texte: "[Sources]\nautre.asm\n" };
  const cas = [
    ["/t/ex/horloge.asm", true],
    ["/t/ex/src/affiche.asm", true],
    ["/t/ex/modules/temps.asm", true],
    ["/t/commun/util.asm", true],
    ["/t/ex/inclus/korvel.inc", true],
    ["/t/ex/src/autre.asm", false],
    ["/t/ex/HORLOGE.asm", false],
  ];
  for (const [f, attendu] of cas) assert.equal(AppartientAuProjet(f, p, "linux"), attendu, f);
  // On Windows, letter case does not tell files apart.
  const w = { chemin: "C:\\t\\ex\\horloge.prj", texte: horloge };
  assert.equal(AppartientAuProjet("C:\\t\\ex\\HORLOGE.ASM", w, "win32"), true);
  assert.equal(AppartientAuProjet("C:\\t\\ex\\modules\\temps.asm", w, "win32"), true);

  assert.deepEqual(ProjetsPour("/t/ex/horloge.asm", [p, autre], "linux"), [p]);
  assert.deepEqual(ProjetsPour("/t/ailleurs.asm", [p, autre], "linux"), [p, autre]);
  assert.deepEqual(ProjetsPour(null, [autre], "linux"), [autre]);
});

test("lancement : la configuration d'un projet et celle que F5 complète", () => {
  const base = path.resolve("/t");
  assert.deepEqual(ConfigurationPour(path.join(base, "ex", "horloge.prj"), base), {
    type: "korvasm", request: "launch", name: "Déboguer horloge.prj",
    program: "${workspaceFolder}/ex/horloge.prj", stopOnEntry: true,
  });
  assert.equal(ConfigurationPour("/ailleurs/a.prj", base).program, "/ailleurs/a.prj");

  const vide = CompleteConfiguration({}, { projets: ["/t/a.prj"], reglage: "" });
  assert.deepEqual(vide.configuration, { type: "korvasm", request: "launch", name: "Déboguer le projet", stopOnEntry: true, program: "/t/a.prj" });
  assert.equal(CompleteConfiguration({}, { projets: ["/t/a.prj", "/t/b.prj"], reglage: "/t/b.prj" }).configuration.program, "/t/b.prj");
  assert.deepEqual(CompleteConfiguration({}, { projets: ["/t/a.prj", "/t/b.prj"], reglage: "" }).choix, ["/t/a.prj", "/t/b.prj"]);
  assert.match(CompleteConfiguration({}, { projets: [], reglage: "" }).erreur, /^Aucun projet \.prj/);

  const ecrite = { type: "korvasm", request: "launch", name: "x", program: "prog.hex", console: "10H" };
  assert.deepEqual(CompleteConfiguration(ecrite, { projets: ["/t/a.prj"], reglage: "" }).configuration, ecrite);
  assert.match(CompleteConfiguration({ ...ecrite, request: "attach" }, { projets: [], reglage: "" }).erreur, /« attach »/);
  assert.match(CompleteConfiguration({ ...ecrite, program: 12 }, { projets: [], reglage: "" }).erreur, /program/);
});

test("tâche : korvasm -g dans le dossier du projet", () => {
  assert.deepEqual(TacheAssemblage(path.join("/t", "ex", "horloge.prj"), "/usr/bin/korvasm"), {
    nom: "assembler horloge.prj",
    commande: "/usr/bin/korvasm",
    arguments: ["-g", "horloge.prj"],
    dossier: path.join("/t", "ex"),
  });
});
