-- The invoice detail: its lines and its receivables. The receivables' three branches share
-- their columns; the billing method picks the one that answers.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: detalhe item nota
SELECT /*PRG#4306*/ * FROM(
SELECT * FROM (
SELECT CODIGO_PRODUTO, NOME_PRODUTO, CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA, ALIQUOTA_ICMS,
       CODIGO_SITUACAO_TRIBUTARIA,
       SUM(QUANTIDADE) QUANTIDADE, SUM(PESO) PESO, SUM(VALOR_UNITARIO) VALOR_UNITARIO,
       SUM(DESCONTO) DESCONTO, SUM(VALOR_TOTAL_PRODUTO) VALOR_TOTAL_PRODUTO,
       SUM(QTDE_ESTORNADA) QTDE_ESTORNADA
  FROM (
-- use: item saida produto colunas
       0 qtde_estornada,
       unidade_medida.descricao descricao_unidade,
       produto.sequencial_linha
  from vorna_ven.item_saida_produto,
       vorna_ven.produto,
       vorna_ven.produto produto_p,
       vorna_fis.grupo_icms,
       vorna_fis.classificacao_fiscal,
       vorna_mat.unidade_medida
 where item_saida_produto.sequencial_nota_saida = :sequencial_nota
   and produto.sequencial_produto = item_saida_produto.sequencial_produto
   and produto_p.sequencial_material = produto.sequencial_material
   and produto_p.quantidade_caixa = 1
   and grupo_icms.sequencial_grupo_icms = produto.sequencial_grupo_icms
   and classificacao_fiscal.id_classificacao_fiscal(+) = produto_p.id_classificacao_fiscal
   and unidade_medida.codigo_unidade_medida = produto.codigo_unidade_medida
union all
select 0 quantidade,
       0 peso,
       0 valor_unitario,
       0 desconto,
       produto.codigo_produto,
       '('||trim(grupo_icms.codigo_grupo_icms)||')'||decode(produto_p.substituicao_pis_cofins,0,' ','*')||produto.descricao_faturamento || '   ' || produto.embalagem nome_produto,
       classificacao_fiscal.codigo_classificacao classificacao_fiscal,
       produto_p.codigo_situacao_tributaria,
       produto.codigo_unidade_medida,
       item_grupo_icms.aliquota aliquota_icms,
       0 valor_total_produto,
       item_boletim_ocorrencia.quantidade qtde_estornada,
       unidade_medida.descricao descricao_unidade,
       produto.sequencial_linha
  from VORNA_VEN.BOLETIM_OCORRENCIA,
       VORNA_VEN.ITEM_BOLETIM_OCORRENCIA,
       vorna_mat.nota_saida,
       vorna_fin.cliente,
       vorna_fis.estado,
       vorna_ven.produto,
       vorna_ven.produto produto_p,
       vorna_mat.material,
       vorna_fis.grupo_icms,
       vorna_fis.item_grupo_icms,
       vorna_fis.classificacao_fiscal,
       vorna_mat.unidade_medida
 where BOLETIM_OCORRENCIA.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota
   and ITEM_BOLETIM_OCORRENCIA.ID_BOLETIM_OCORRENCIA = BOLETIM_OCORRENCIA.ID_BOLETIM_OCORRENCIA
   and nota_saida.sequencial_nota_saida = BOLETIM_OCORRENCIA.SEQUENCIAL_NOTA_SAIDA
   and cliente.codigo_cliente = nota_saida.codigo_cliente
   and estado.uf = cliente.uf
   and produto.sequencial_produto = ITEM_BOLETIM_OCORRENCIA.sequencial_produto
   and material.sequencial_material = produto.sequencial_material
   and produto_p.sequencial_material = produto.sequencial_material
   and produto_p.quantidade_caixa = 1
   and produto_p.codigo_unidade_medida = material.codigo_unidade_medida
   and grupo_icms.sequencial_grupo_icms = produto.sequencial_grupo_icms
   and item_grupo_icms.sequencial_grupo_icms = grupo_icms.sequencial_grupo_icms
   and item_grupo_icms.codigo_regiao_uf = estado.codigo_regiao_uf
   and item_grupo_icms.sequencial_categoria_pedido = nota_saida.sequencial_categoria_pedido
   and classificacao_fiscal.id_classificacao_fiscal(+) = produto_p.id_classificacao_fiscal
   and unidade_medida.codigo_unidade_medida = produto.codigo_unidade_medida
union all
-- use: desconto suframa colunas
       0 qtde_estornada,
       null descricao_unidade,
       null sequencial_linha
  from vorna_mat.nota_saida,
       vorna_ven.categoria_pedido,
       vorna_fin.cliente,
       vorna_fis.estado,
       vorna_mat.nota_saida_desconto,
       vorna_ven.item_saida_produto,
       vorna_ven.produto,
       vorna_fis.item_grupo_icms
 where nota_saida.sequencial_nota_saida = :sequencial_nota
   and categoria_pedido.sequencial_categoria_pedido = nota_saida.sequencial_categoria_pedido
   and categoria_pedido.valida_suframa = 1
   and cliente.codigo_cliente = nota_saida.codigo_cliente
   and cliente.suframa is not null
   and cliente.data_validade_suframa >= nota_saida.data_emissao
   and estado.uf = cliente.uf
   and nota_saida_desconto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   and nota_saida_desconto.tipo = 'SF'
   and item_saida_produto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   and produto.sequencial_produto = item_saida_produto.sequencial_produto
   and item_grupo_icms.sequencial_grupo_icms = produto.sequencial_grupo_icms
   and item_grupo_icms.codigo_regiao_uf = estado.codigo_regiao_uf
   and item_grupo_icms.sequencial_categoria_pedido = nota_saida.sequencial_categoria_pedido
having count(*) > 0
) GROUP BY CODIGO_PRODUTO, NOME_PRODUTO, CLASSIFICACAO_FISCAL, CODIGO_UNIDADE_MEDIDA,
          ALIQUOTA_ICMS, CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO_UNIDADE, SEQUENCIAL_LINHA
 ORDER BY DESCRICAO_UNIDADE, SEQUENCIAL_LINHA, CODIGO_PRODUTO)
union all
select null codigo_produto,
       decode(tipo, 'PR', 'Desconto Promocional', 'ES', 'Desconto Especial', 'CO', 'Desconto Concedido', 'TR', 'Desconto Promocional **' ,'') nome_produto,
       null classificacao_fiscal,
       null codigo_unidade_medida,
       0 aliquota_icms,
       null codigo_situacao_tributaria,
       0 quantidade,
       0 peso,
       nvl(percentual,0) valor_unitario,
       0 desconto,
       valor valor_total_produto,
       0 qtde_estornada
  from vorna_mat.nota_saida_desconto
 where sequencial_nota_saida = :sequencial_nota
   and tipo <> 'SF'
union all
select * from (
select produto.codigo_produto,
       substr(item_nota_servico.descricao,1,250) nome_produto,
       classificacao_fiscal.codigo_classificacao classificacao_fiscal,
       item_nota_servico.codigo_unidade_medida,
       0 aliquota_icms,
       item_nota_servico.codigo_situacao_tributaria,
       item_nota_servico.quantidade,
       item_nota_servico.peso,
       item_nota_servico.valor_unitario,
       0 desconto,
       item_nota_servico.valor_total valor_total_produto,
       0 qtde_estornada
  from vorna_mat.item_nota_servico,
       vorna_ven.produto,
       vorna_fis.classificacao_fiscal
 where item_nota_servico.sequencial_nota_saida = :sequencial_nota
   and item_nota_servico.sequencial_produto = produto.sequencial_produto(+)
   and produto.id_classificacao_fiscal = classificacao_fiscal.id_classificacao_fiscal(+)
 order by item_nota_servico.descricao))
/

-- fragment: titulo receber colunas
SELECT t.data_emissao, t.valor, t.numero_titulo, t.numero_titulo_banco, t.codigo_tipo_baixa,
       t.data_baixa, e.codigo_especie, t.data_vencimento,
       vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
       vorna_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
       c.descricao descricao_especie_cobranca,
       (SELECT i.sequencial_remessa FROM vorna_fin.instrucao_titulo i
         WHERE i.sequencial_instrucao_receber =
               (SELECT MAX(i2.sequencial_instrucao_receber) FROM vorna_fin.instrucao_titulo i2
                 WHERE i2.sequencial_titulo_receber = t.sequencial_titulo_receber
                   AND i2.sequencial_remessa IS NOT NULL)) sequencial_remessa
  FROM vorna_fin.titulo_receber t, vorna_fin.relacionamento_titulo_receber r,
/

-- name: detalhe titulo
SELECT /*PRG#4306*/ v.*,
       remessa.numero_remessa,
       remessa.data_envio data_envio_remessa
  FROM (
-- use: titulo receber colunas
       vorna_fin.especie_titulo e, vorna_fin.especie_cobranca c, vorna.config_vorna cfg
 WHERE r.sequencial_pedido = :sequencial_pedido
   AND t.sequencial_titulo_receber = r.sequencial_titulo_receber
   AND t.id_especie_titulo = e.id_especie_titulo(+)
   AND t.id_especie_cobranca = c.id_especie_cobranca(+)
   AND cfg.calculo_faturamento = 'METODO_D'
UNION ALL
-- use: titulo receber colunas
       vorna_mat.nota_saida n,
       vorna_fin.especie_titulo e, vorna_fin.especie_cobranca c, vorna.config_vorna cfg
 WHERE r.sequencial_pedido = :sequencial_pedido
   AND t.sequencial_titulo_receber = r.sequencial_titulo_receber
   AND n.sequencial_nota_saida = :sequencial_nota_saida
   AND n.sequencial_pedido = r.sequencial_pedido
   AND TRIM(substr(T.numero_titulo, 1, length(T.numero_titulo)-2)) = TO_CHAR(N.nota_saida)
   AND t.id_especie_titulo = e.id_especie_titulo(+)
   AND t.id_especie_cobranca = c.id_especie_cobranca(+)
   AND cfg.calculo_faturamento = 'METODO_B'
UNION ALL
-- use: titulo receber colunas
       vorna_mat.nota_saida n,
       vorna_fin.especie_titulo e, vorna_fin.especie_cobranca c, vorna.config_vorna cfg
 WHERE n.sequencial_nota_saida = :sequencial_nota_saida
   AND t.sequencial_titulo_receber = r.sequencial_titulo_receber
   AND NVL(r.sequencial_pedido, n.sequencial_pedido)               = n.sequencial_pedido
   AND NVL(r.sequencial_nota_saida, n.sequencial_nota_saida)       = n.sequencial_nota_saida
   AND t.id_especie_titulo = e.id_especie_titulo(+)
   AND t.id_especie_cobranca = c.id_especie_cobranca(+)
   AND NVL(cfg.calculo_faturamento, ' ') NOT IN ('METODO_D', 'METODO_B')
       ) v,
       vorna_fin.remessa
 WHERE v.sequencial_remessa = remessa.sequencial_remessa(+)
 ORDER BY v.data_emissao
/
