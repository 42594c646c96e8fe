; Horloge du Korvel : affiche la date et l'heure d'assemblage, puis l'heure
; qui avance d'une seconde, une ligne par seconde.
	PUBLIC	DEBUT, HEURE
	INCLUDE	korvel
	USE	temps

ECRIS	MACRO	TEXTE
	LXI	H,&TEXTE
	CALL	AFFICHE
	ENDM

; L'heure à l'écran : « HH:MM:SS » et la fin de la ligne.
MOMENT	STRUCT
H	DB	'00'
	DB	':'
M	DB	'00'
	DB	':'
S	DB	'00'
	DB	FINLIGNE,0
	ENDS

	ORG	PROGRAMME
DEBUT	LXI	SP,PILE
	ECRIS	TITRE
	ECRIS	DATE
	ECRIS	HEURE
	LXI	D,HEURE		; l'heure d'assemblage devient l'heure actuelle
	LXI	H,ACTUEL
	MVI	B,8
COPIE	LDAX	D
	MOV	M,A
	INX	D
	INX	H
	DCR	B
	JNZ	COPIE
BOUCLE	CALL	ATTENDS
	CALL	AVANCE
	ECRIS	ACTUEL
	JMP	BOUCLE

; Une seconde de plus : les minutes avancent quand les secondes reviennent
; à 00, les heures quand les minutes y reviennent.
AVANCE	LXI	H,ACTUEL.S+1
	MVI	D,'6'
	MVI	E,'0'
	CALL	PLUSUN
	RNC
	LXI	H,ACTUEL.M+1
	CALL	PLUSUN
	RNC
	LXI	H,ACTUEL.H+1
	MVI	D,'2'
	MVI	E,'4'
; Ajoute un au nombre de deux chiffres dont HL désigne les unités ; arrivé à
; la limite D (dizaines) E (unités), il revient à 00 avec la retenue (CY).
PLUSUN	INR	M
	MOV	A,M
	CPI	'9'+1
	JC	LIMITE
	MVI	M,'0'		; dizaine suivante
	DCX	H
	INR	M
	INX	H
LIMITE	MOV	A,M
	CMP	E
	JNZ	SANS
	DCX	H
	MOV	A,M
	INX	H
	CMP	D
	JNZ	SANS
	MVI	M,'0'
	DCX	H
	MVI	M,'0'
	STC
	RET
SANS	ORA	A		; pas de retenue
	RET

TITRE	DB	'Horloge assemblée le ',0
DATE	SYSDATE
	DB	' à ',0
HEURE	SYSTIME
	DB	FINLIGNE,0
ACTUEL	MOMENT
