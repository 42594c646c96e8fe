; Macros et assemblage conditionnel
VRAI	EQU	1
; Deux paramètres et une boucle locale
ATTENDS	MACRO	REG,N
	MVI	&REG,&N
BCL	DCR	&REG		; boucle locale
	JNZ	BCL
	ENDM
; Récursive, arrêtée par IF
REMPLIS	MACRO	N,V
	IF	&N
	DB	&V
	REMPLIS	&N-1,&V
	ENDIF
	ENDM
; Un IF dans le corps
CHOISIS	MACRO	MODE
	IF	&MODE = 1
	MVI	A,'1'
	ELSEIF	&MODE = 2
	MVI	A,'2'
	ELSE
	XRA	A
	ENDIF
	ENDM
; Une instance de structure faite par une macro
POINT	STRUCT
X	DB	0
Y	DB	0
	ENDS
PLACE	MACRO	NOM
&NOM	POINT
	ENDM
; Un argument entre guillemets
AFFICHE	MACRO	TXT
	DB	'&TXT',0
	ENDM

	ORG	0100H
DEBUT	ATTENDS	B,10
	ATTENDS	c , 20
	IF	VRAI
	CHOISIS	1
	ELSE
	CHOISIS	3
	ENDIF
	CHOISIS	2
	CHOISIS	3
ICI	IF	0
	CHOISIS	1
CACHE	NOP
	ENDIF
	REMPLIS	3,0AAH
	PLACE	P1
	LDA	P1.Y
	AFFICHE	"Bonjour, monde"
	JMP	DEBUT
