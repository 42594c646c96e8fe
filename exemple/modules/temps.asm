; Attente d'une seconde (horloge de 3,072 MHz, le compte est dans korvel.inc).
	PUBLIC	ATTENDS, PILE
	INCLUDE	korvel

ATTENDS	MVI	B,TOURS		; 7
EXTERNE	LXI	D,CYCLES	; 10
INTERNE	DCX	D		; 6
	MOV	A,D		; 4
	ORA	E		; 4
	JNZ	INTERNE		; 10, 7 au dernier tour
	DCR	B		; 4
	JNZ	EXTERNE		; 10, 7 au dernier tour
	NOP			; 4 × 4 pour finir juste à la seconde
	NOP
	NOP
	NOP
	RET			; 10

	DS	64		; pile
PILE	EQU	$
