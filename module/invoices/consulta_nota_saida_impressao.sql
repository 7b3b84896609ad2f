-- The invoice printout: the invoice, its receivables and its lines.
-- Named statements: each follows a "-- name:" line and ends at a line holding only "/";
-- a line "-- use: NAME" inside one stands for the lines of that fragment (cmake/embed_sql.cmake).

-- name: impressao nota saida
select /*PRG#4307*/ nota_saida.sequencial_nota_saida,
       nota_saida.nota_saida,
       nota_saida.sequencial_pedido,
       nota_saida.especie,
       nota_saida.serie,
       nota_saida.data_saida,
       nota_saida.data_emissao,
       nota_saida.total_produtos,
       nota_saida.valor_total,
       nota_saida.frete,
       nota_saida.quantidade_volumes,
       nota_saida.especie_volumes,
       nota_saida.marca,
       nota_saida.situacao,
       nota_saida.prorrogacao_vencimento,
       nota_saida.desconto_valor,
       nota_saida.sequencial_romaneio,
       nota_saida.tipo_frete,
       nota_saida.peso_bruto,
       nota_saida.peso_liquido,
       nota_saida.origem,
       decode(cliente.codigo_cliente, null, 'Fornecedor :', 'Cliente :') Label_cliente_fornecedor,
       nvl(cliente.codigo_cliente, fornecedor.codigo_fornecedor) codigo_cliente_fornecedor,
       nvl(cliente.razao_social, fornecedor.razao_social) razao_cliente_fornecedor,
       nvl(cliente.nome_fantazia, fornecedor.nome_fantasia) nome_cliente_fornecedor,
       decode(cliente.endereco,null,fornecedor.endereco ||' '|| fornecedor.numero,cliente.endereco ||' '|| cliente.numero) endereco_cliente_fornecedor,
       nvl(cliente.bairro, fornecedor.bairro) bairro_cliente_fornecedor,
       nvl(cliente.cgc, fornecedor.cgc) cgc_cliente_fornecedor,
       nvl(cliente.inscricao_estadual, fornecedor.inscricao_estadual) inscricao_cliente_fornecedor,
       nvl(cliente.e_mail, fornecedor.e_mail) e_mail_cliente_fornecedor,
       nvl(cliente.fone, fornecedor.fone) fone_cliente_fornecedor,
       nvl(cliente.fax, fornecedor.fax) fax_cliente_fornecedor,
       nvl(cliente.cidade||' - '||cliente.uf, fornecedor.cidade||' - '||fornecedor.uf) cidade_uf_cliente_fornecedor,
       nvl(cliente.cep, fornecedor.cep) cep_cliente_fornecedor,
       transportadora.sequencial_transportadora,
       transportadora.razao_social razao_social_transportadora,
       transportadora.endereco ||' '|| transportadora.numero endereco_transportadora,
       transportadora.bairro bairro_transportadora,
       transportadora.cidade cidade_transportadora,
       transportadora.cidade||' - '||transportadora.uf cidade_uf_transportadora,
       transportadora.cep cep_transportadora,
       transportadora.uf uf_transportadora,
       transportadora.cgc cgc_tranportadora,
       transportadora.inscricao_estadual inscricao_estadual_transp,
       transportadora.telefone fone_transportadora,
       transportadora.fax fax_transportadora,
       nvl(transportadora.placa_veiculo, romaneio.placa_veiculo) placa_veiculo,
       pedido.numero_pedido,
       representante.codigo_representante || ' - ' || representante.nome_fantasia || ' ' || representante.fone agente,
       especie_cobranca.descricao descricao_especie_cobranca,
       trim(substr(vorna_ven.codigo_natureza(nota_saida.sequencial_nota_saida),1,10)||' - '||substr(vorna_ven.descricao_natureza(nota_saida.sequencial_nota_saida),1,30)) natureza_operacao,
       vorna_fis.aliquota_icms(nota_saida.sequencial_nota_saida) aliquota_icms,
       vorna_fis.base_icms(nota_saida.sequencial_nota_saida) base_icms,
       vorna_fis.valor_icms(nota_saida.sequencial_nota_saida) imposto_icms,
       decode(setor_entrega.codigo_setor_entrega, null, '', setor_entrega.codigo_setor_entrega || ' - ' || setor_entrega.descricao) descricao_setor_entega,
       decode(funcionario.codigo_funcionario, null, '', funcionario.codigo_funcionario  || ' - ' || funcionario.nome) descricao_motorista
  from vorna_mat.nota_saida,
       vorna_fin.cliente,
       vorna_mat.fornecedor,
       vorna_ven.transportadora,
       vorna_ven.romaneio,
       vorna_ven.pedido,
       vorna_fin.representante,
       vorna_fin.especie_cobranca,
       vorna_ven.setor_entrega,
       vorna_rh.funcionario
 where nota_saida.sequencial_nota_saida   = :sequencial_nota_saida
   and nota_saida.sequencial_nota_saida > 0
   and nota_saida.codigo_cliente = cliente.codigo_cliente(+)
   and nota_saida.codigo_fornecedor = fornecedor.codigo_fornecedor(+)
   and nota_saida.sequencial_transportadora = transportadora.sequencial_transportadora(+)
   and nota_saida.sequencial_romaneio = romaneio.sequencial_romaneio(+)
   and nota_saida.sequencial_pedido = pedido.sequencial_pedido(+)
   and pedido.codigo_representante = representante.codigo_representante(+)
   and pedido.id_especie_cobranca = especie_cobranca.id_especie_cobranca(+)
   and romaneio.id_setor_entrega = setor_entrega.id_setor_entrega(+)
   and romaneio.codigo_motorista = funcionario.codigo_funcionario(+)
/

-- name: impressao titulo
SELECT /*PRG#4307*/ t.data_emissao,
       t.valor,
       t.numero_titulo,
       t.codigo_tipo_baixa,
       t.data_baixa,
       e.codigo_especie,
       t.data_vencimento,
       vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
       vorna_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
       c.descricao descricao_especie_cobranca
  FROM vorna_fin.titulo_receber t,
       vorna_fin.relacionamento_titulo_receber r,
       vorna_mat.nota_saida n,
       vorna_fin.especie_titulo e,
       vorna_fin.especie_cobranca c
 WHERE r.sequencial_pedido = :sequencial_pedido
   AND t.sequencial_titulo_receber = r.sequencial_titulo_receber
   AND n.sequencial_nota_saida = :sequencial_nota_saida
   AND TRIM(substr(t.numero_titulo, 1, length(t.numero_titulo)-2)) = to_char(n.nota_saida)
   AND t.id_especie_titulo = e.id_especie_titulo(+)
   AND t.id_especie_cobranca = c.id_especie_cobranca(+)
 ORDER BY t.data_emissao
/

-- name: impressao item nota
select /*PRG#4307*/ * from (
select * from (
-- use: item saida produto colunas
       unidade_medida.descricao descricao_unidade,
       produto.sequencial_linha
  from vorna_ven.item_saida_produto,
       vorna_mat.nota_saida,
       vorna_ven.pedido,
       vorna_ven.produto,
       vorna_ven.produto produto_p,
       vorna_mat.material,
       vorna_fis.grupo_icms,
       vorna_fis.classificacao_fiscal,
       vorna_mat.unidade_medida
 where item_saida_produto.sequencial_nota_saida = :sequencial_nota
   and nota_saida.sequencial_nota_saida = item_saida_produto.sequencial_nota_saida
   and pedido.sequencial_pedido(+) = nota_saida.sequencial_pedido
   and produto.sequencial_produto = item_saida_produto.sequencial_produto
   and material.sequencial_material = produto.sequencial_material
   and produto_p.sequencial_material = produto.sequencial_material
   and produto_p.quantidade_caixa = 1
   and produto_p.codigo_unidade_medida = material.codigo_unidade_medida
   and grupo_icms.sequencial_grupo_icms = produto.sequencial_grupo_icms
   and classificacao_fiscal.id_classificacao_fiscal(+) = produto_p.id_classificacao_fiscal
   and unidade_medida.codigo_unidade_medida = produto.codigo_unidade_medida
union all
-- use: desconto suframa colunas
       null descricao_unidade,
       null sequencial_linha
  from vorna_mat.nota_saida,
       vorna_ven.pedido,
       vorna_ven.categoria_pedido,
       vorna_fin.cliente,
       vorna_fis.estado,
       vorna_mat.nota_saida_desconto,
       vorna_ven.item_saida_produto,
       vorna_ven.produto,
       vorna_fis.item_grupo_icms
 where nota_saida.sequencial_nota_saida = :sequencial_nota
   and pedido.sequencial_pedido = nota_saida.sequencial_pedido
   and categoria_pedido.sequencial_categoria_pedido = pedido.sequencial_categoria_pedido
   and categoria_pedido.valida_suframa = 1
   and cliente.codigo_cliente = pedido.codigo_cliente
   and cliente.suframa is not null
   and cliente.data_validade_suframa >= nota_saida.data_emissao
   and estado.uf = cliente.uf
   and nota_saida_desconto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   and nota_saida_desconto.tipo = 'SF'
   and item_saida_produto.sequencial_nota_saida = nota_saida.sequencial_nota_saida
   and produto.sequencial_produto = item_saida_produto.sequencial_produto
   and item_grupo_icms.sequencial_grupo_icms = produto.sequencial_grupo_icms
   and item_grupo_icms.codigo_regiao_uf = estado.codigo_regiao_uf
   and item_grupo_icms.sequencial_categoria_pedido = pedido.sequencial_categoria_pedido
having count(*) > 0
order by descricao_unidade, sequencial_linha, codigo_produto)
union all
select 0 quantidade,
       0 peso,
       nvl(percentual,0) valor_unitario,
       0 desconto,
       null codigo_produto,
       decode(tipo, 'PR', 'Desconto Promocional', 'ES', 'Desconto Especial', 'CO', 'Desconto Concedido', 'TR', 'Desconto Promocional **' ,'') nome_produto,
       null classificacao_fiscal,
       null codigo_situacao_tributaria,
       null codigo_unidade_medida,
       0 aliquota_icms,
       valor valor_total_produto,
       null descricao_unidade,
       null sequencial_linha
  from vorna_mat.nota_saida_desconto
 where sequencial_nota_saida = :sequencial_nota
   and tipo <> 'SF'
union all
select * from (
select item_nota_servico.quantidade,
       item_nota_servico.peso,
       item_nota_servico.valor_unitario,
       0 desconto,
       produto.codigo_produto,
       item_nota_servico.descricao nome_produto,
       classificacao_fiscal.codigo_classificacao classificacao_fiscal,
       item_nota_servico.codigo_situacao_tributaria,
       item_nota_servico.codigo_unidade_medida,
       0 aliquota_icms,
       item_nota_servico.valor_total valor_total_produto,
       null descricao_unidade,
       null sequencial_linha
  from vorna_mat.item_nota_servico,
       vorna_ven.produto,
       vorna_fis.classificacao_fiscal
 where item_nota_servico.sequencial_nota_saida = :sequencial_nota
   and sequencial_item_nota_servico = produto.sequencial_produto(+)
   and produto.id_classificacao_fiscal = classificacao_fiscal.id_classificacao_fiscal(+)
 order by item_nota_servico.descricao))
/
