; IF sur un symbole défini plus loin
	IF	PLUSTARD
	NOP
	ENDIF
PLUSTARD	EQU	1
