-- The printout's invoice with the state in words, as the query screen's row carries it.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: arquivo nota saida
select x.*,
       decode(x.situacao, 'C', 'Cancelada', 'R', 'Denegada', 'G', 'Gerada',
              'I', decode((select count(*) from vorna_ven.devolucao_cliente_nota d
                            where d.sequencial_nota_saida = x.sequencial_nota_saida),
                          0, 'Impressa', 'Devolvida')) descricao_situacao
  from (
-- use: impressao nota saida
) x
/
