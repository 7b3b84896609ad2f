-- One invoice for the host's detail drawing and printout file.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- The printout's invoice with the state in words.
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

-- The query screen's row of one invoice, for drawing its detail as the screen shows it. The
-- screen's optional filter blocks are switched off by the caller.
-- name: arquivo detalhe nota saida
select x.*
  from (
-- use: consulta nota saida
) x
 where x.sequencial_nota_saida = :sequencial_nota_saida
/
