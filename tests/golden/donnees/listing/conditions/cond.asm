; Assemblage conditionnel
VRAI	EQU	1
	IF	VRAI
OUI	MVI	A,1
	ELSE
NON	MVI	A,2
; commentaire dans une branche non assemblée

	ENDIF
	IF	0
	IF	1
CACHE	NOP
	ELSE
CACHE2	NOP
	ENDIF
	ELSEIF	VRAI
ICI	MVI	B,3
	ELSE
LA	MVI	B,4
	ENDIF
FIN	HLT
