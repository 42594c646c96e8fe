; Affichage d'une chaîne terminée par un zéro sur l'écran du Korvel.
	PUBLIC	AFFICHE
	INCLUDE	korvel

AFFICHE	MOV	A,M		; caractère suivant
	ORA	A
	RZ
	OUT	PORTECRAN
	INX	H
	JMP	AFFICHE
