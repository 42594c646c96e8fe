;;; eglot.el --- Emacs and eglot, in batch, as a client of korvasm-lsp -*- lexical-binding: t -*-
;; Over a copy of the example: an unsaved error's diagnostics, then cleared;
;; a definition in another module; a hover.
;; Run: KORVASM_LSP=... KORVASM_EXEMPLE=... emacs --batch -Q -l eglot.el
(require 'package)
;; Debian's elpa-eglot and the newer project and xref it needs.
(dolist (d (file-expand-wildcards "/usr/share/emacs/site-lisp/elpa/*"))
  (add-to-list 'load-path d))
(package-initialize)
(require 'eglot)
(require 'flymake)
(require 'xref)

(defun echec (message)
  (message "ÉCHEC : %s" message)
  (kill-emacs 1))

;; Batch Emacs is never idle: what eglot and flymake do on idle timers
;; (sending the changes, asking for the diagnostics) is done here.
(defun attend (quoi condition)
  (let ((fin (+ (float-time) 20)))
    (while (and (not (funcall condition)) (< (float-time) fin))
      (when (eglot-current-server) (eglot--signal-textDocument/didChange))
      (when flymake-mode (flymake-start))
      (accept-process-output nil 0.05))
    (unless (funcall condition) (echec quoi))))

(let* ((serveur (or (getenv "KORVASM_LSP") (echec "KORVASM_LSP")))
       (exemple (or (getenv "KORVASM_EXEMPLE") (echec "KORVASM_EXEMPLE")))
       (dossier (file-name-as-directory (file-truename (make-temp-file "korvasm-eglot" t)))))
  (copy-directory (file-name-as-directory exemple) dossier nil nil t)
  (define-derived-mode korvasm-mode asm-mode "korvasm")
  (setq project-find-functions (list (lambda (_) (cons 'transient dossier))))
  (setq eglot-send-changes-idle-time 0.05
        flymake-no-changes-timeout 0.05)
  (find-file (expand-file-name "horloge.asm" dossier))
  (korvasm-mode)
  (eglot (list 'korvasm-mode) (cons 'transient dossier) 'eglot-lsp-server (list serveur) "korvasm")
  (attend "connexion" (lambda () (eglot-current-server)))
  (setq serveur (eglot-current-server))
  ;; An unsaved error, then mended.
  (goto-char (point-min))
  (search-forward "MVI\tB,8")
  (delete-char -1)
  (attend "diagnostic de l'erreur"
          (lambda () (seq-find (lambda (d) (eq (flymake-diagnostic-type d) 'eglot-error))
                               (flymake-diagnostics))))
  (insert "8")
  (attend "diagnostic effacé" (lambda () (null (flymake-diagnostics))))
  ;; A hover on a name.
  (goto-char (point-min))
  (search-forward "CALL\tAVANCE")
  (backward-char 2)
  (let* ((survol (jsonrpc-request serveur :textDocument/hover
                                  (eglot--TextDocumentPositionParams)))
         (texte (plist-get (plist-get survol :contents) :value)))
    (unless (and texte (string-match-p "étiquette" texte)) (echec (format "survol : %S" survol))))
  ;; A definition in another module.
  (goto-char (point-min))
  (search-forward "CALL\tATTENDS")
  (backward-char 2)
  (let ((xref-prompt-for-identifier nil))
    (call-interactively #'xref-find-definitions))
  (unless (string-suffix-p "modules/temps.asm" (or buffer-file-name ""))
    (echec (format "définition dans %s" buffer-file-name)))
  (unless (looking-at "ATTENDS") (echec "définition : pas sur ATTENDS"))
  (eglot-shutdown serveur)
  (delete-directory dossier t)
  (message "eglot : diagnostics, survol et définition vérifiés")
  (kill-emacs 0))
