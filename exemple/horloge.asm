; Horloge du Korvel : affiche l'heure d'assemblage puis compte les secondes.
	PUBLIC	DEBUT, HEURE
	INCLUDE	korvel
	USE	temps

	ORG	PROGRAMME
DEBUT	LXI	SP,PILE
	CALL	INITEMPS
BOUCLE	LXI	H,HEURE
	CALL	AFFICHE
	CALL	ATTENDS
	JMP	BOUCLE

HEURE	SYSTIME
	DB	0
TITRE	DB	'Horloge assemblée le ',0
DATE	SYSDATE
	DB	0
