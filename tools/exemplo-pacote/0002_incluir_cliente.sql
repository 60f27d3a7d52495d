/* primeiro cliente */
INSERT INTO CLIENTES (CODIGO, NOME)
VALUES (1, 'Ana')
