-- Column lists shared by the invoice lines of the detail and of the printout.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- fragment: item saida produto colunas
select item_saida_produto.quantidade,
       item_saida_produto.peso,
       item_saida_produto.valor_unitario,
       item_saida_produto.desconto,
       produto.codigo_produto,
       '('||trim(grupo_icms.codigo_grupo_icms)||')'||decode(produto_p.substituicao_pis_cofins,0,' ','*')||produto.descricao_faturamento || '   ' || produto.embalagem nome_produto,
       classificacao_fiscal.codigo_classificacao classificacao_fiscal,
       produto_p.codigo_situacao_tributaria,
       produto.codigo_unidade_medida,
       item_saida_produto.aliquota_icms,
       round (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) - (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) * (item_saida_produto.desconto/100)),2) valor_total_produto,
/

-- fragment: desconto suframa colunas
select distinct 0 quantidade,
       0 peso,
       nvl(MAX(nota_saida_desconto.percentual),0) valor_unitario,
       0 desconto,
       null codigo_produto,
       ('Desconto de ' || MAX(ITEM_GRUPO_ICMS.ALIQUOTA) || '% (Art. 84 do anexo I do RICMS)') nome_produto,
       null classificacao_fiscal,
       null codigo_situacao_tributaria,
       null codigo_unidade_medida,
       0 aliquota_icms,
       MAX(nota_saida_desconto.valor) valor_total_produto,
/
