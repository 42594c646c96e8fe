M	MACRO	A
	DB	&A
	ENDM
	M	"x&A"
