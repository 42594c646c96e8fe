	INCLUDE	boucle
