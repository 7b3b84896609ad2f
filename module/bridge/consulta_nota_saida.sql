-- The screenshot tool's period: the weeks around the first denied invoice.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: periodo notas
SELECT NVL(MIN(DECODE(SITUACAO, 'R', DATA_EMISSAO)), MIN(DATA_EMISSAO)) DIA FROM VORNA_MAT.NOTA_SAIDA
/
