/* falha de propósito: o código 1 já existe */
INSERT INTO CLIENTES (CODIGO, NOME)
VALUES (1, 'Repetido')
