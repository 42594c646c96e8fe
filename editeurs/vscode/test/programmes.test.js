"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { TrouveProgramme, DossiersDuPath } = require("../src/programmes");

function Dossier() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "korvasm-vscode-"));
}

function Executable(dossier, nom, mode = 0o755) {
  const f = path.join(dossier, nom);
  fs.writeFileSync(f, "#!/bin/sh\n");
  fs.chmodSync(f, mode);
  return f;
}

test("POSIX : le PATH dans l'ordre, les fichiers exécutables seulement", () => {
  const a = Dossier();
  const b = Dossier();
  Executable(a, "korvasm-lsp", 0o644);
  const bon = Executable(b, "korvasm-lsp");
  fs.mkdirSync(path.join(a, "korvasm-dap"));
  const dap = Executable(b, "korvasm-dap");
  const variables = { PATH: `${a}:${b}` };
  assert.deepEqual(TrouveProgramme("serveur", "", { plateforme: "linux", variables }), { chemin: bon });
  assert.deepEqual(TrouveProgramme("adaptateur", "  ", { plateforme: "linux", variables }), { chemin: dap });
  const r = TrouveProgramme("korvasm", "", { plateforme: "linux", variables });
  assert.match(r.erreur, /^korvasm est introuvable dans le PATH : .*korvasm\.programmes\.korvasm/);
});

test("POSIX : une entrée vide du PATH (le dossier courant) n'est pas prise", () => {
  const ici = Dossier();
  Executable(ici, "korvasm-lsp");
  const avant = process.cwd();
  process.chdir(ici);
  try {
    const r = TrouveProgramme("serveur", "", { plateforme: "linux", variables: { PATH: ":/nulle/part:" } });
    assert.ok(r.erreur, JSON.stringify(r));
  } finally {
    process.chdir(avant);
  }
});

test("le réglage : chemin absolu, relatif à l'espace de travail, ~, ou nom cherché dans le PATH", () => {
  const travail = Dossier();
  const maison = Dossier();
  fs.mkdirSync(path.join(travail, "bin"));
  const relatif = Executable(path.join(travail, "bin"), "korvasm");
  const dansMaison = Executable(maison, "mon-lsp");
  const dansPath = Executable(travail, "autre-dap");
  const ctx = { plateforme: "linux", variables: { PATH: travail, HOME: maison }, dossierTravail: travail };
  assert.deepEqual(TrouveProgramme("korvasm", relatif, ctx), { chemin: relatif });
  assert.deepEqual(TrouveProgramme("korvasm", "bin/korvasm", ctx), { chemin: relatif });
  assert.deepEqual(TrouveProgramme("serveur", "~/mon-lsp", ctx), { chemin: dansMaison });
  assert.deepEqual(TrouveProgramme("adaptateur", "autre-dap", ctx), { chemin: dansPath });
  const r = TrouveProgramme("korvasm", "bin/absent", ctx);
  assert.equal(r.erreur, "Le programme « bin/absent » du réglage korvasm.programmes.korvasm est introuvable.");
  // Without a workspace, a relative path has nowhere to start from.
  assert.ok(TrouveProgramme("korvasm", "bin/korvasm", { ...ctx, dossierTravail: undefined }).erreur);
});

test("Windows : Path, PATHEXT, guillemets, et \\ comme / dans un chemin", () => {
  const presents = new Set(["C:\\Korvasm\\bin\\korvasm-lsp.exe", "D:\\outils\\korvasm.cmd", "C:\\w\\bin\\korvasm-dap.exe"]);
  const existe = (f) => presents.has(f);
  const variables = { Path: 'C:\\Windows;"C:\\Korvasm\\bin";D:\\outils', PATHEXT: ".COM;.EXE;.CMD" };
  const ctx = { plateforme: "win32", variables, existe, dossierTravail: "C:\\w" };
  assert.deepEqual(TrouveProgramme("serveur", "", ctx), { chemin: "C:\\Korvasm\\bin\\korvasm-lsp.exe" });
  assert.deepEqual(TrouveProgramme("korvasm", "", ctx), { chemin: "D:\\outils\\korvasm.cmd" });
  assert.deepEqual(TrouveProgramme("serveur", "korvasm-lsp.exe", ctx), { chemin: "C:\\Korvasm\\bin\\korvasm-lsp.exe" });
  assert.deepEqual(TrouveProgramme("adaptateur", "bin/korvasm-dap", ctx), { chemin: "C:\\w\\bin\\korvasm-dap.exe" });
  assert.deepEqual(TrouveProgramme("adaptateur", "C:\\w\\bin\\korvasm-dap.exe", ctx), { chemin: "C:\\w\\bin\\korvasm-dap.exe" });
  assert.ok(TrouveProgramme("adaptateur", "", ctx).erreur);
  assert.deepEqual(DossiersDuPath("win32", { PATH: "A;;B" }), ["A", "B"]);
});
