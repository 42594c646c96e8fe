; Module sans symbole
	NOP
