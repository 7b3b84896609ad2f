-- Lookups of the mirror layouts: the guideline price table and price, the load's driver and
-- the invoice's fiscal classifications.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: tabela pauta
SELECT /*PRG#7780*/ C.tabela_pauta  
  FROM vorna.config_vorna C
/

-- name: preco pauta
 SELECT /*PRG#4492*/ I.preco 
   FROM vorna_ven.item_preco I 
  WHERE I.sequencial_produto      = :sequencial_produto 
    AND I.sequencial_tabela_preco = :sequencial_tabela_preco 
    AND I.preco                   > 0 
/

-- name: motorista romaneio
 SELECT /*PRG#7780*/ R.SEQUENCIAL_ROMANEIO, 
        R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA 
   FROM VORNA_VEN.ROMANEIO R, 
        VORNA_RH.FUNCIONARIO F
  WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO 
    AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO 
/

-- name: classificacoes fiscais
 SELECT /*PRG#6197*/ DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, 
        CF.CODIGO_NCM Classificacao_Fiscal 
   FROM Vorna_Fis.Classificacao_Fiscal CF, 
        VORNA_VEN.PRODUTO P, 
        VORNA_VEN.ITEM_SAIDA_PRODUTO NS 
  WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal 
    AND P.Sequencial_Produto                = NS.Sequencial_Produto 
    AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA 
/
