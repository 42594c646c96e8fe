"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

const racine = path.join(__dirname, "..");
const depot = path.join(racine, "..", "..");
const lis = (f) => JSON.parse(fs.readFileSync(path.join(racine, f), "utf8"));
const manifeste = lis("package.json");
const textes = lis("package.nls.json");

function Cles(valeur, cles = new Set()) {
  if (typeof valeur === "string") for (const m of valeur.matchAll(/^%([^%\s]+)%$/g)) cles.add(m[1]);
  else if (valeur && typeof valeur === "object") for (const v of Object.values(valeur)) Cles(v, cles);
  return cles;
}

test("manifeste : chaque texte %clé% a son texte français, et chaque texte sert", () => {
  const utilisees = Cles(manifeste);
  assert.deepEqual([...utilisees].filter((c) => !(c in textes)), []);
  assert.deepEqual(Object.keys(textes).filter((c) => !utilisees.has(c)), []);
  assert.ok(Object.values(textes).every((t) => typeof t === "string" && t.trim()));
});

test("manifeste : aucune clé de texte n'est écrite deux fois (la seconde effacerait la première)", () => {
  const cles = [...fs.readFileSync(path.join(racine, "package.nls.json"), "utf8").matchAll(/^\s*"([^"]+)"\s*:/gm)].map((m) => m[1]);
  assert.deepEqual(cles.filter((c, i) => cles.indexOf(c) !== i), []);
});

test("manifeste : la version est celle du projet", () => {
  const cmake = fs.readFileSync(path.join(depot, "CMakeLists.txt"), "utf8");
  const version = cmake.match(/project\(korvasm VERSION ([0-9.]+)/)[1];
  assert.equal(manifeste.version.split(".").slice(0, version.split(".").length).join("."), version);
});

test("débogueur : les attributs de lancement décrits, pour que VS Code les complète", () => {
  const [d] = manifeste.contributes.debuggers;
  assert.equal(d.type, "korvasm");
  const attributs = d.configurationAttributes.launch.properties;
  assert.deepEqual(Object.keys(attributs).sort(),
    ["chargement", "console", "cpm", "cwd", "debut", "essai", "horloge", "maxEtats", "processeur", "program", "rom",
      "stopOnEntry", "tempsReel"]);
  for (const [nom, a] of Object.entries(attributs)) {
    assert.ok(a.type, nom);
    assert.match(a.description, /^%lancement\./, nom);
  }
  const rom = new RegExp(attributs.rom.pattern);
  assert.ok(rom.test("0000H-1FFFH") && rom.test("DEBUT - FIN"));
  assert.ok(!rom.test("0000H") && !rom.test("0-1-2 3"));
  for (const extrait of d.configurationSnippets) assert.equal(extrait.body.type, "korvasm");
});

test("langue : mots, commentaires et plis", () => {
  const config = lis("language-configuration.json");
  const mot = new RegExp(`^(?:${config.wordPattern})$`);
  for (const m of ["ACTUEL.S", "&TEXTE", "0C000H", "_END_", "1010X"]) assert.ok(mot.test(m), m);
  for (const m of ["A-B", "é", "$"]) assert.ok(!mot.test(m), m);
  const debut = new RegExp(config.folding.markers.start);
  const fin = new RegExp(config.folding.markers.end);
  assert.ok(debut.test("ECRIS\tMACRO\tTEXTE") && debut.test("MOMENT\tSTRUCT") && debut.test("\tif N"));
  assert.ok(!debut.test("\tIFX") && !debut.test("MACRO"));
  assert.ok(fin.test("\tENDM") && fin.test("\tendif ; fin") && !fin.test("\tEND"));
  const extraits = lis("snippets/korvasm.json");
  assert.ok(Object.values(extraits).every((e) => e.prefix && e.body.length && e.description));
});

// The problem matcher over the real output of korvasm -g, on the example with
// three errors put in: one in a module found by USE, one fatal.
test("filtre de problèmes : les erreurs de korvasm -g", (t) => {
  const korvasm = process.env.KORVASM || path.join(depot, "build", "app", "korvasm");
  if (!fs.existsSync(korvasm)) return t.skip(`korvasm introuvable (${korvasm}) : donnez son chemin dans KORVASM`);
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), "korvasm-filtre-"));
  fs.cpSync(path.join(depot, "exemple"), dossier, { recursive: true });
  // The number of the line appended to a file.
  const ajoute = (f, ligne) => {
    fs.appendFileSync(path.join(dossier, f), ligne + "\n");
    return fs.readFileSync(path.join(dossier, f), "utf8").split("\n").length - 1;
  };
  const ligneAffiche = ajoute("affiche.asm", "\tMOV\tA,Q");
  const ligneTemps = ajoute("modules/temps.asm", "\tJMP\tNULLEPART");
  const r = spawnSync(korvasm, ["-g", "-q", "horloge.prj"], { cwd: dossier, encoding: "utf8" });
  assert.equal(r.status, 1, r.stderr);
  const [filtre] = manifeste.contributes.problemMatchers;
  const motif = new RegExp(filtre.pattern.regexp);
  const vus = r.stderr.split(/\r?\n/).filter(Boolean).map((l) => {
    const m = l.match(motif);
    assert.ok(m, l);
    return [m[filtre.pattern.file], Number(m[filtre.pattern.line]), m[filtre.pattern.message]];
  });
  assert.deepEqual(vus, [
    ["affiche.asm", ligneAffiche, "Mauvais nom de registre (Q)"],
    ["modules/temps.asm", ligneTemps, "Variable NULLEPART inconnue"],
  ]);
  for (const [f] of vus) assert.ok(fs.existsSync(path.join(dossier, f)), f);

  fs.appendFileSync(path.join(dossier, "horloge.asm"), "X\tEQU\tPLUSTARD\nPLUSTARD\tEQU\t1\n");
  const fatal = spawnSync(korvasm, ["-g", "-q", "horloge.prj"], { cwd: dossier, encoding: "utf8" });
  const ligne = fatal.stderr.split(/\r?\n/).find((l) => l.includes("fatale"));
  const m = ligne && ligne.match(motif);
  assert.ok(m, fatal.stderr);
  assert.equal(m[filtre.pattern.message], "erreur fatale: valeur de EQU indéfinie");
  // A Windows path keeps its drive letter.
  assert.deepEqual("C:\\ex\\a.asm:3: erreur: X".match(motif).slice(1), ["C:\\ex\\a.asm", "3", "X"]);
});
