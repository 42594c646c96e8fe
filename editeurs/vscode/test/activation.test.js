"use strict";
// The extension activated in a host made for the test: what it registers with
// VS Code, and what it hands to the language client, the debugger and the
// tasks, with programs found on the PATH of this process.
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const Module = require("node:module");

function Hote(dossierTravail, projets) {
  const h = { enregistres: [], clients: [], erreurs: [] };
  class Uri {
    constructor(fsPath) { this.fsPath = fsPath; this.scheme = "file"; }
    static file(f) { return new Uri(f); }
  }
  const dossier = { uri: Uri.file(dossierTravail), name: "ex", index: 0 };
  h.vscode = {
    Uri,
    window: {
      createOutputChannel: () => ({ appendLine: () => {}, dispose: () => {} }),
      showErrorMessage: (m) => { h.erreurs.push(m); return Promise.resolve(undefined); },
      showQuickPick: async (choix) => choix[0],
      activeTextEditor: { document: { uri: Uri.file(path.join(dossierTravail, "horloge.asm")) } },
    },
    workspace: {
      workspaceFolders: [dossier],
      isTrusted: true,
      getConfiguration: () => ({ get: () => undefined }),
      getWorkspaceFolder: () => dossier,
      findFiles: async () => projets.map((p) => Uri.file(p)),
      fs: { readFile: async (u) => fs.readFileSync(u.fsPath) },
      createFileSystemWatcher: (motif) => ({ motif }),
      onDidChangeConfiguration: () => ({ dispose() {} }),
      onDidGrantWorkspaceTrust: () => ({ dispose() {} }),
    },
    debug: {
      registerDebugConfigurationProvider: (type, f, genre) => { h.enregistres.push(["lancement", type, genre ?? 1]); h.lancement = f; return {}; },
      registerDebugAdapterDescriptorFactory: (type, f) => { h.enregistres.push(["adaptateur", type]); h.adaptateur = f; return {}; },
    },
    tasks: { registerTaskProvider: (type, f) => { h.enregistres.push(["taches", type]); h.taches = f; return {}; } },
    commands: { registerCommand: (nom) => { h.enregistres.push(["commande", nom]); return {}; }, executeCommand: () => {} },
    DebugConfigurationProviderTriggerKind: { Initial: 1, Dynamic: 2 },
    DebugAdapterExecutable: class { constructor(command, args) { this.command = command; this.args = args; } },
    TaskScope: { Workspace: 2 },
    TaskGroup: { Build: "build" },
    Task: class { constructor(definition, scope, name, source, execution, matchers) { Object.assign(this, { definition, scope, name, source, execution, matchers }); } },
    ProcessExecution: class { constructor(process, args, options) { Object.assign(this, { process, args, options }); } },
  };
  h.client = {
    TransportKind: { stdio: 0 },
    LanguageClient: class {
      constructor(id, nom, serveur, options) { Object.assign(this, { id, nom, serveur, options }); h.clients.push(this); }
      async start() { this.demarre = true; }
      async stop() {}
    },
  };
  return h;
}

test("activation : le serveur, le débogueur et les tâches reçoivent les programmes du PATH", async () => {
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), "korvasm-bin-"));
  for (const p of ["korvasm", "korvasm-lsp", "korvasm-dap"]) {
    fs.writeFileSync(path.join(bin, p), "#!/bin/sh\n");
    fs.chmodSync(path.join(bin, p), 0o755);
  }
  const travail = fs.mkdtempSync(path.join(os.tmpdir(), "korvasm-ex-"));
  const projet = path.join(travail, "horloge.prj");
  fs.writeFileSync(projet, "[Produit]\nProduit=Assembleur\n[Sources]\nhorloge.asm\n");
  const h = Hote(travail, [projet]);

  const charge = Module._load;
  const pathAvant = process.env.PATH;
  Module._load = function (demande, ...reste) {
    if (demande === "vscode") return h.vscode;
    if (demande === "vscode-languageclient/node") return h.client;
    return charge.call(this, demande, ...reste);
  };
  process.env.PATH = bin;
  try {
    const fichier = require.resolve("../src/extension.js");
    delete require.cache[fichier];
    const extension = require(fichier);
    await extension.activate({ subscriptions: [] });

    assert.deepEqual(h.enregistres.map((e) => e.join(" ")).sort(), [
      "adaptateur korvasm", "commande korvasm.redemarreServeur", "lancement korvasm 1", "lancement korvasm 2", "taches korvasm",
    ]);
    assert.equal(h.clients.length, 1);
    const [c] = h.clients;
    assert.equal(c.serveur.run.command, path.join(bin, "korvasm-lsp"));
    assert.equal(c.serveur.run.transport, h.client.TransportKind.stdio);
    assert.deepEqual(c.options.documentSelector.map((d) => [d.scheme, d.language]), [["file", "korvasm"], ["file", "korvasm-essais"]]);
    assert.ok(c.demarre);

    const d = h.adaptateur.createDebugAdapterDescriptor({});
    assert.equal(d.command, path.join(bin, "korvasm-dap"));

    const [t] = await h.taches.provideTasks();
    assert.equal(t.execution.process, path.join(bin, "korvasm"));
    assert.deepEqual(t.execution.args, ["-g", "horloge.prj"]);
    assert.equal(t.execution.options.cwd, travail);
    assert.deepEqual(t.matchers, ["$korvasm"]);
    assert.deepEqual(t.definition, { type: "korvasm", projet: "horloge.prj" });

    const config = await h.lancement.resolveDebugConfiguration(undefined, {});
    assert.equal(config.program, projet);
    assert.equal(config.type, "korvasm");
    assert.deepEqual(h.erreurs, []);

    // Without korvasm-dap, the debugger says which setting gives its path.
    process.env.PATH = travail;
    assert.equal(h.adaptateur.createDebugAdapterDescriptor({}), undefined);
    assert.match(h.erreurs.at(-1), /korvasm-dap est introuvable dans le PATH.*korvasm\.programmes\.adaptateur/);
    await extension.deactivate();
  } finally {
    Module._load = charge;
    process.env.PATH = pathAvant;
  }
});
