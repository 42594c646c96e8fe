	USE fin
AFFICHE	MOV A,M	; caractère
	OUT 10
	RET
PILE	EQU 2000
