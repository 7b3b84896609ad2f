-- The list of outgoing invoices with their customer (or supplier), by emission date and number;
-- each column has a display alias in double quotes, the listing's column captions.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: listagem notas saida
SELECT NOTA_SAIDA.NOTA_SAIDA "Nota",
       NOTA_SAIDA.SERIE "Série",
       NOTA_SAIDA.CODIGO_EMPRESA "Empresa",
       NOTA_SAIDA.DATA_EMISSAO "Emissão",
       NVL(NOTA_SAIDA.CODIGO_CLIENTE, NOTA_SAIDA.CODIGO_FORNECEDOR) "Código",
       DECODE(CLIENTE.CODIGO_CLIENTE, NULL, FORNECEDOR.RAZAO_SOCIAL, CLIENTE.RAZAO_SOCIAL) "Cliente / Fornecedor",
       DECODE(CLIENTE.CODIGO_CLIENTE, NULL, FORNECEDOR.CIDADE, CLIENTE.CIDADE) "Cidade",
       NOTA_SAIDA.UF "UF",
       DECODE(NOTA_SAIDA.SITUACAO, 'I', 'Impressa', 'C', 'Cancelada', 'R', 'Denegada',
              'G', 'Gerada', NULL) "Situação",
       NOTA_SAIDA.VALOR_TOTAL "Valor Total"
  FROM VORNA_MAT.NOTA_SAIDA,
       VORNA_FIN.CLIENTE,
       VORNA_MAT.FORNECEDOR
 WHERE CLIENTE.CODIGO_CLIENTE (+) = NOTA_SAIDA.CODIGO_CLIENTE
   AND FORNECEDOR.CODIGO_FORNECEDOR (+) = NOTA_SAIDA.CODIGO_FORNECEDOR
 ORDER BY NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.NOTA_SAIDA
/
