; Une macro qui s'appelle sans fin
SANSFIN	MACRO
	NOP
	SANSFIN
	ENDM
	SANSFIN
